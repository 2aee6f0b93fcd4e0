#pragma once
// The language-server protocol's records that the editor builds and reads: positions, ranges,
// edits, commands, markup, completion items, code lenses and the change events it logs. Each
// member is named as the protocol names it, since that name is its JSON member's.
#include "lsp/LSPPosition.h"
#include "lsp/LSPSerializer.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TLSPCommand {
    std::u16string title;
    std::u16string command;
    std::u16string arguments; // raw JSON
};

struct TLSPAnnotatedTextEdit {
    TLSPRange range;
    std::u16string newText;
    std::u16string annotationId;
};

enum class TLSPMarkupKind { plaintext, markdown };

struct TLSPMarkupContent {
    TLSPMarkupKind kind = TLSPMarkupKind::plaintext;
    std::u16string value;

    // A JSON string is plain text; a JSON object is read as markup content. Anything else,
    // text that is not JSON or an object that does not fit, gives empty plain text: the text
    // comes from outside and never raises.
    static TLSPMarkupContent FromJsonRaw(std::u16string_view RawJson);
    // Empty when there is no value; else the record as compact JSON with every member.
    std::u16string ToJsonRaw() const;
};

// One record for both the plain text edit, which uses range, and the insert/replace edit,
// which uses insert and replace.
struct TLSPInsertReplaceEdit {
    bool insertReplaceEdit = false; // never serialized
    std::u16string newText;
    TLSPRange insert;
    TLSPRange replace;
    TLSPRange range;
};

struct TLSPCompletionItemLabelDetails {
    std::u16string detail;
    std::u16string description;
};

struct TLSPCompletionItem {
    std::u16string documentation = u"\"\""; // raw JSON: an empty JSON string
    bool resolved = false;                  // never serialized
    std::u16string label;
    TLSPCompletionItemLabelDetails labelDetails;
    int kind = 1;
    std::vector<int> tags;
    std::u16string detail;
    bool deprecated = false;
    bool preselect = false;
    std::u16string sortText;
    std::u16string filterText;
    std::u16string insertText;
    std::uint32_t insertTextFormat = 1;
    std::uint32_t insertTextMode = 1;
    TLSPInsertReplaceEdit textEdit;
    std::u16string textEditText;
    std::vector<TLSPAnnotatedTextEdit> additionalTextEdits;
    std::vector<std::u16string> commitCharacters;
    TLSPCommand command;
    std::u16string data; // raw JSON

    TLSPMarkupContent GetDocumentation() const { return TLSPMarkupContent::FromJsonRaw(documentation); }
};

struct TLSPCodeLens {
    TLSPRange range;
    TLSPCommand command;
    std::u16string data; // raw JSON
};

void LSPWrite(TLSPJsonWriter& w, const TLSPPosition& r);
void LSPRead(const TLSPJsonReader& r, TLSPPosition& out);
void LSPWrite(TLSPJsonWriter& w, const TLSPRange& r);
void LSPRead(const TLSPJsonReader& r, TLSPRange& out);
void LSPWrite(TLSPJsonWriter& w, const TLSPCommand& r);
void LSPRead(const TLSPJsonReader& r, TLSPCommand& out);
void LSPWrite(TLSPJsonWriter& w, const TLSPAnnotatedTextEdit& r);
void LSPRead(const TLSPJsonReader& r, TLSPAnnotatedTextEdit& out);
void LSPWrite(TLSPJsonWriter& w, const TLSPMarkupContent& r);
void LSPRead(const TLSPJsonReader& r, TLSPMarkupContent& out);
void LSPWrite(TLSPJsonWriter& w, const TLSPInsertReplaceEdit& r);
void LSPRead(const TLSPJsonReader& r, TLSPInsertReplaceEdit& out);
void LSPWrite(TLSPJsonWriter& w, const TLSPCompletionItemLabelDetails& r);
void LSPRead(const TLSPJsonReader& r, TLSPCompletionItemLabelDetails& out);
void LSPWrite(TLSPJsonWriter& w, const TLSPCompletionItem& r);
void LSPRead(const TLSPJsonReader& r, TLSPCompletionItem& out);
void LSPWrite(TLSPJsonWriter& w, const TLSPCodeLens& r);
void LSPRead(const TLSPJsonReader& r, TLSPCodeLens& out);

class TLSPBaseTextDocumentContentChangeEvent : public TSerializer {
public:
    std::u16string text;

protected:
    void WriteMembers(TLSPJsonWriter& writer) const override;
    void ReadMembers(const TLSPJsonReader& reader) override;
};

// One change the editor logs.
class TLSPTextDocumentContentChangeEvent : public TLSPBaseTextDocumentContentChangeEvent {
public:
    TLSPRange range;
    std::uint32_t rangeLength = 0;

protected:
    void WriteMembers(TLSPJsonWriter& writer) const override;
    void ReadMembers(const TLSPJsonReader& reader) override;
};

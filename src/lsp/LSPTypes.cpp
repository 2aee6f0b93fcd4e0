/*
 * Maps each record to its JSON members, once for writing and once for reading, and converts markup
 * content to and from raw JSON. The serializer's Record and Records templates pick the LSPWrite
 * and LSPRead overloads by argument type, so records nest just by being named. Both functions of a
 * pair must use the same names and kinds of call, or a field is lost on the way back. The order of
 * calls does not show in the output, because the library's objects sort their members by name.
 */
#include "lsp/LSPTypes.h"

#include "platform/Utf8.h"

namespace {

// The position in this list is the number of the enumerator, as both functions below cast between
// the two, so the order must match that of TLSPMarkupKind.
const std::initializer_list<const char*> kMarkupKinds = {"plaintext", "markdown"};

} // namespace

void LSPWrite(TLSPJsonWriter& w, const TLSPPosition& r)
{
    w.Member("line", r.line);
    w.Member("character", r.character);
}

void LSPRead(const TLSPJsonReader& r, TLSPPosition& out)
{
    r.Member("line", out.line);
    r.Member("character", out.character);
}

void LSPWrite(TLSPJsonWriter& w, const TLSPRange& r)
{
    // Record writes both ends even when defaults are left out: a range from 0,0 to 0,5 becomes
    // {"end":{"character":5},"start":{}}.
    w.Record("start", r.start);
    w.Record("end", r.end);
}

void LSPRead(const TLSPJsonReader& r, TLSPRange& out)
{
    r.Record("start", out.start);
    r.Record("end", out.end);
}

void LSPWrite(TLSPJsonWriter& w, const TLSPCommand& r)
{
    w.Member("title", r.title);
    w.Member("command", r.command);
    // Kept as JSON text, because the arguments of a command may be values of any type.
    w.Raw("arguments", r.arguments);
}

void LSPRead(const TLSPJsonReader& r, TLSPCommand& out)
{
    r.Member("title", out.title);
    r.Member("command", out.command);
    r.Raw("arguments", out.arguments);
}

void LSPWrite(TLSPJsonWriter& w, const TLSPAnnotatedTextEdit& r)
{
    w.Record("range", r.range);
    w.Member("newText", r.newText);
    w.Member("annotationId", r.annotationId);
}

void LSPRead(const TLSPJsonReader& r, TLSPAnnotatedTextEdit& out)
{
    r.Record("range", out.range);
    r.Member("newText", out.newText);
    r.Member("annotationId", out.annotationId);
}

void LSPWrite(TLSPJsonWriter& w, const TLSPMarkupContent& r)
{
    w.Enumeration("kind", static_cast<int>(r.kind), kMarkupKinds);
    w.Member("value", r.value);
}

void LSPRead(const TLSPJsonReader& r, TLSPMarkupContent& out)
{
    // Enumeration works on an int. Starting from the present kind means that a missing member
    // leaves it unchanged.
    int kind = static_cast<int>(out.kind);
    r.Enumeration("kind", kind, kMarkupKinds);
    out.kind = static_cast<TLSPMarkupKind>(kind);
    r.Member("value", out.value);
}

void LSPWrite(TLSPJsonWriter& w, const TLSPInsertReplaceEdit& r)
{
    w.Member("newText", r.newText);
    w.Record("insert", r.insert);
    w.Record("replace", r.replace);
    w.Record("range", r.range);
}

void LSPRead(const TLSPJsonReader& r, TLSPInsertReplaceEdit& out)
{
    // The protocol sends either range or the pair insert and replace. One record takes both forms,
    // and the ranges that are missing stay as they were.
    r.Member("newText", out.newText);
    r.Record("insert", out.insert);
    r.Record("replace", out.replace);
    r.Record("range", out.range);
}

void LSPWrite(TLSPJsonWriter& w, const TLSPCompletionItemLabelDetails& r)
{
    w.Member("detail", r.detail);
    w.Member("description", r.description);
}

void LSPRead(const TLSPJsonReader& r, TLSPCompletionItemLabelDetails& out)
{
    r.Member("detail", out.detail);
    r.Member("description", out.description);
}

void LSPWrite(TLSPJsonWriter& w, const TLSPCompletionItem& r)
{
    // Raw, because the protocol allows either a plain string or a markup object here;
    // TLSPMarkupContent::FromJsonRaw understands both forms.
    w.Raw("documentation", r.documentation);
    w.Member("label", r.label);
    w.Record("labelDetails", r.labelDetails);
    // Goes through Member and not Enumeration, so the value is written as it is, without a list of
    // names to check it against.
    w.Member("kind", r.kind);
    w.Member("tags", r.tags);
    w.Member("detail", r.detail);
    w.Member("deprecated", r.deprecated);
    w.Member("preselect", r.preselect);
    w.Member("sortText", r.sortText);
    w.Member("filterText", r.filterText);
    w.Member("insertText", r.insertText);
    w.Member("insertTextFormat", r.insertTextFormat);
    w.Member("insertTextMode", r.insertTextMode);
    w.Record("textEdit", r.textEdit);
    w.Member("textEditText", r.textEditText);
    w.Records("additionalTextEdits", r.additionalTextEdits);
    w.Member("commitCharacters", r.commitCharacters);
    w.Record("command", r.command);
    // The protocol lets a server attach any value here and expects it back unchanged when the item
    // is resolved, so it is carried as text.
    w.Raw("data", r.data);
}

void LSPRead(const TLSPJsonReader& r, TLSPCompletionItem& out)
{
    r.Raw("documentation", out.documentation);
    r.Member("label", out.label);
    r.Record("labelDetails", out.labelDetails);
    r.Member("kind", out.kind);
    r.Member("tags", out.tags);
    r.Member("detail", out.detail);
    r.Member("deprecated", out.deprecated);
    r.Member("preselect", out.preselect);
    r.Member("sortText", out.sortText);
    r.Member("filterText", out.filterText);
    r.Member("insertText", out.insertText);
    r.Member("insertTextFormat", out.insertTextFormat);
    r.Member("insertTextMode", out.insertTextMode);
    r.Record("textEdit", out.textEdit);
    r.Member("textEditText", out.textEditText);
    // Records replaces the whole list with fresh entries, whereas Record reads into the existing
    // one and keeps what the JSON does not name.
    r.Records("additionalTextEdits", out.additionalTextEdits);
    r.Member("commitCharacters", out.commitCharacters);
    r.Record("command", out.command);
    r.Raw("data", out.data);
}

void LSPWrite(TLSPJsonWriter& w, const TLSPCodeLens& r)
{
    w.Record("range", r.range);
    w.Record("command", r.command);
    w.Raw("data", r.data);
}

void LSPRead(const TLSPJsonReader& r, TLSPCodeLens& out)
{
    r.Record("range", out.range);
    // A server may send a lens without its command and supply it on resolving; until then the
    // field keeps its earlier value.
    r.Record("command", out.command);
    r.Raw("data", out.data);
}

// Accepts both forms of documentation: a JSON string becomes plain text, an object is read as a
// record. Empty text, JSON that does not parse and values of other types, such as an array, give
// default content instead of an error.
TLSPMarkupContent TLSPMarkupContent::FromJsonRaw(std::u16string_view RawJson)
{
    if (RawJson.empty())
        return {};
    // With exceptions off, a failed parse yields a discarded value that is neither string nor
    // object and so falls through to the default below.
    const nlohmann::json value =
        nlohmann::json::parse(zelvo::Utf16ToUtf8(RawJson), nullptr, /*allow_exceptions=*/false);
    if (value.is_string())
        return {TLSPMarkupKind::plaintext, zelvo::Utf8ToUtf16(value.get_ref<const std::string&>())};
    if (!value.is_object())
        return {};
    // An unknown kind or a value that is not a string makes the reader raise; the half-read
    // content is then dropped.
    try {
        TLSPMarkupContent content;
        LSPRead(TLSPJsonReader(value), content);
        return content;
    } catch (const ELSPSerializerError&) {
        return {};
    }
}

std::u16string TLSPMarkupContent::ToJsonRaw() const
{
    // Empty text is what the writer's Raw treats as no value. Otherwise the object form results,
    // with its kind always written, even for content that was read from a plain string.
    return value.empty() ? std::u16string() : TSerializer::RecordAsJSON(*this, TJsonFormatting::None);
}

void TLSPBaseTextDocumentContentChangeEvent::WriteMembers(TLSPJsonWriter& writer) const
{
    writer.Member("text", text);
}

void TLSPBaseTextDocumentContentChangeEvent::ReadMembers(const TLSPJsonReader& reader)
{
    reader.Member("text", text);
}

void TLSPTextDocumentContentChangeEvent::WriteMembers(TLSPJsonWriter& writer) const
{
    // Record always writes the range, and in the protocol a change without one replaces the whole
    // document; such a change therefore needs the base type, which writes only the text.
    writer.Record("range", range);
    writer.Member("rangeLength", rangeLength);
    // Adds the text to the same object. The base must be named, or the method would call itself
    // without end.
    TLSPBaseTextDocumentContentChangeEvent::WriteMembers(writer);
}

void TLSPTextDocumentContentChangeEvent::ReadMembers(const TLSPJsonReader& reader)
{
    reader.Record("range", range);
    reader.Member("rangeLength", rangeLength);
    TLSPBaseTextDocumentContentChangeEvent::ReadMembers(reader);
}

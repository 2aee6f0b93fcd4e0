#pragma once
// The loader of syntax definition files (<name>.syx): one object serves the whole process and
// reads a definition into a new style set that it hands to an editor. For html.syx and
// aspx.syx it first loads the embedded languages their list files name into the editor's
// slots. Without an editor it only collects the names of the file's keyword groups, tag
// groups and blocks and its standard extensions.
#include "textbuf/QXUnicodeStrings.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

class TQXCustomMemoStyles;

namespace zelvo {
class MemoSyntaxRole;
}

// A definition that cannot be loaded: the message names the file and, where one line is to
// blame, that line (1-based; 0 for the file as a whole).
class ESyntaxError : public std::runtime_error {
public:
    ESyntaxError(std::u16string_view FileName, int Line, const std::string& What);

    const std::u16string& FileName() const { return FFileName; }
    int Line() const { return FLine; }

private:
    std::u16string FFileName;
    int FLine;
};

class TQXSyntax {
public:
    TQXSyntax();
    ~TQXSyntax();
    TQXSyntax(const TQXSyntax&) = delete;
    TQXSyntax& operator=(const TQXSyntax&) = delete;

    // Empties the three name lists; the standard extensions stay.
    void Clear();

    // Reads FileName into a new style set. With Memo the set becomes its main set (the editor
    // owns it) and the file's switches reach the editor; a missing file leaves the editor
    // without a set. ASPLang is accepted for the callers' sake and changes nothing; sASP,
    // when not empty, names the server-side script definition of html.syx in place of its
    // list's. Throws ESyntaxError for a definition that cannot be read; the editor then
    // holds no set at all and is back in plain-text mode.
    void LoadStyleFromFile(zelvo::MemoSyntaxRole* Memo, std::u16string_view FileName,
                           std::u16string_view SyntaxName, int ASPLang, std::u16string_view sASP);

    // Given to every set the loader makes: a reference data file of the set (the CSS or HTML
    // data) that is not valid JSON, when a list or hint asks for it.
    std::function<void(const std::u16string& message)> OnLoadError;

    // What the last load found, in file order: the "|"-separated standard extensions, and
    // the names of the keyword groups, tag groups and blocks.
    std::u16string FStandardFileExtensions;
    TElWideStringList KeyWords;
    TElWideStringList Tags;
    TElWideStringList Blocks;

    // Limits that keep a hostile definition from taking the process with it.
    static constexpr std::size_t kMaxFileBytes = 16u << 20;
    static constexpr std::size_t kMaxLineLength = 256u << 10;

private:
    class Reader;
    void Load(zelvo::MemoSyntaxRole* Memo, std::u16string_view FileName, std::u16string_view SyntaxName,
              std::u16string_view sASP);
    void LoadHtmlLanguages(zelvo::MemoSyntaxRole& Memo, TQXCustomMemoStyles& Set,
                           std::u16string_view FileName, std::u16string_view sASP, bool MultiSyntax);
    void LoadAspxLanguages(zelvo::MemoSyntaxRole& Memo, std::u16string_view FileName, bool MultiSyntax);

    bool FHtmlMultiLoading = false; // inside the embedded-language step
};

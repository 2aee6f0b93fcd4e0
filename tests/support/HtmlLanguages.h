#pragma once
// A syntax folder for pages with embedded languages: the shipped HTML, JavaScript, CSS and
// PHP definitions beside a small SVG definition of the tests' own (its few names are the
// tests' to rely on, whatever the shipped one lists), and an HtmlMulti.ini that names them,
// CSS left out on request. Loaded into an editor as the window loads a page's definition
// (HtmlLanguages.cpp).
#include "TempDir.h"

#include <filesystem>
#include <string>

namespace zelvo {
class MemoSyntaxRole;
}

namespace zelvo::test {

inline constexpr const char* kSvgDefinition = R"(SVG: the drawing elements the tests use.

[Options]
CommentStartA=<!--
CommentEndA=-->
String="
Symbols=<>/=

[Tags]
Elements=svg|circle|rect|g|text
Attributes=r|cx|cy|fill

[Keywords]
)";

class HtmlLanguagesFolder {
public:
    explicit HtmlLanguagesFolder(bool withCss = true)
    {
        const std::filesystem::path shipped = std::filesystem::path(ZELVO_PROGRAM_DATA) / "Syntax";
        for (const char* name : {"HTML.syx", "JavaScript.syx", "CSS.syx", "PHP.syx"})
            std::filesystem::copy_file(shipped / name, dir_.Path() / name);
        dir_.Write("SVG.syx", kSvgDefinition);
        dir_.Write("HtmlMulti.ini", std::string("[Highlighters]\n1=\n2=PHP.syx\n3=JavaScript.syx\n4=\n5=") +
                                        (withCss ? "CSS.syx" : "") + "\n6=\n7=SVG.syx\n8=\n");
    }

    const std::filesystem::path& Folder() const { return dir_.Path(); }

    // The page's definition loaded into Memo, with or without its embedded languages.
    void Load(MemoSyntaxRole& Memo, bool multiSyntax = true) const { LoadAs(Memo, "HTML", multiSyntax); }
    // One of the folder's definitions ("HTML", "CSS" ...) as the document's own.
    void LoadAs(MemoSyntaxRole& Memo, const std::string& name, bool multiSyntax = true) const;

private:
    TempDir dir_;
};

} // namespace zelvo::test

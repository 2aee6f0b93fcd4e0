/*
 * Drops the editor's current styles and HTML flag and sets the multi-syntax option before the
 * loader reads the definition, so the option already holds during the load.
 */
#include "HtmlLanguages.h"

#include "editor/MemoOptions.h"
#include "editor/MemoSyntaxRole.h"
#include "syntax/QXSyntax.h"

namespace zelvo::test {

void HtmlLanguagesFolder::LoadAs(MemoSyntaxRole& Memo, const std::string& name, bool multiSyntax) const
{
    Memo.FreeSyntaxStyles();
    Memo.SetIsHtml(false);
    Memo.Options().FHtmlMultiSyntax = multiSyntax;
    TQXSyntax loader;
    loader.LoadStyleFromFile(&Memo, dir_.File16(name + ".syx"), std::u16string(name.begin(), name.end()), 1,
                             u"");
}

} // namespace zelvo::test

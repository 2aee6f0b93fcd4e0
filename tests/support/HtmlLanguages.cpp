#include "HtmlLanguages.h"

#include "editor/QXMemo.h"
#include "syntax/QXSyntax.h"

namespace zelvo::test {

void HtmlLanguagesFolder::LoadAs(TQXCustomMemo& Memo, const std::string& name, bool multiSyntax) const
{
    Memo.FreeSyntaxStyles();
    Memo.SetIsHtml(false);
    Memo.Options().FHtmlMultiSyntax = multiSyntax;
    TQXSyntax loader;
    loader.LoadStyleFromFile(&Memo, dir_.File16(name + ".syx"), std::u16string(name.begin(), name.end()), 1,
                             u"");
}

} // namespace zelvo::test

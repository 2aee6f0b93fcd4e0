#pragma once
// The editor control where none is on screen (command-line tools, tests): the host fields as
// they are, a caret that is only stored, TABs expanded at FTabSize unless kept, and no
// repaint, folding or highlighting to bring up to date.
#include "textbuf/MemoServices.h"
#include "textbuf/MemoTextHost.h"

#include <string>

namespace zelvo {

class HeadlessMemo : public MemoServices, public MemoTextHost {
public:
    bool binary = false;
    bool preserveTabs = true;
    int x = 0;
    int y = 0;

    bool BinaryMode() const override { return binary; }
    bool PreserveTabs() const override { return preserveTabs; }
    std::u16string ExpandTabs(std::u16string_view s) const override
    {
        const std::size_t tab = FTabSize > 0 ? static_cast<std::size_t>(FTabSize) : 1;
        std::u16string out;
        for (char16_t c : s)
            if (c == u'\t')
                out.append(tab - out.size() % tab, u' ');
            else
                out += c;
        return out;
    }
    int CurX() const override { return x; }
    void SetCurX(int v) override { x = v; }
    int CurY() const override { return y; }
    void SetCurY(int v) override { y = v; }
    void SetLetRefresh(bool) override {}
    void LinesChanged(bool, bool, bool) override {}
    void SetUpdate(bool) override {}
    bool GetRegionNodes() const override { return false; }
    bool AllowNodes() const override { return false; }
    void CheckForNodes(int) override {}
    TStyle GetUpStyle(int, bool) override { return {}; }
    void Refresh() override {}

protected:
    MemoTextHost* TextHost() override { return this; }
};

} // namespace zelvo

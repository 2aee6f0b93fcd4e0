#pragma once
// A headless editor for the document and message tests; its undo records replay through
// the editor's own view of itself. Included by one test file at a time; everything sits in
// an anonymous namespace.
#include "editor/QXMemo.h"

#include "platform/HeadlessControlHost.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXMemoUndo.h"
#include "textbuf/QXMemoUndoLines.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::u16string Ascii16(const std::string& s)
{
    return std::u16string(s.begin(), s.end());
}

class DocumentMemoTest : public ::testing::Test {
protected:
    DocumentMemoTest()
    {
        memo = TQXMemo::CreateAndSetDataFolder(host, Ascii16(dir.Path().string()));
        memo->FontChanged(); // the window measures the font once it is assigned
    }
    ~DocumentMemoTest() override { memo.reset(); }

    // Rows of the document, as the buffer holds them.
    std::vector<std::u16string> Rows() const
    {
        std::vector<std::u16string> rows;
        for (int i = 0; i < memo->Lines()->Count(); ++i)
            rows.push_back(memo->Lines()->Get(i));
        return rows;
    }
    void SetRows(const std::vector<std::u16string>& rows)
    {
        std::u16string text;
        for (std::size_t i = 0; i < rows.size(); ++i)
            text += (i ? u"\r\n" : u"") + rows[i];
        memo->SetMemoText(text);
    }
    void Select(int ax, int ay, int ex, int ey) { memo->PlaceCaretAndSelection(ex, ey, ax, ay, ex, ey); }
    TMessage Send(std::uint32_t msg, std::uintptr_t wParam = 0, std::intptr_t lParam = 0)
    {
        TMessage message{msg, wParam, lParam, 0};
        memo->WndProc(message);
        return message;
    }

    zelvo::test::TempDir dir;
    zelvo::HeadlessControlHost host;
    std::unique_ptr<TQXMemo> memo;
};

} // namespace

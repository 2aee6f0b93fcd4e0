#pragma once
// The logical lines of a document rewritten by an undo record between the host's Begin and
// End of a line rewrite, however the rewrite ends: painting held, the change notification
// detached, and the changed lines announced once at the end.
#include "textbuf/QXMemoUndoReplace.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <string_view>

namespace zelvo {

inline ReplaceAllUndoHost& LineRewriteHostOf(UndoHost* memo)
{
    auto* host = dynamic_cast<ReplaceAllUndoHost*>(memo);
    if (host == nullptr)
        throw std::logic_error("the editor cannot rewrite its lines");
    return *host;
}

// A decimal number of at most nine digits; ok tells whether s was one.
inline int ReadNumber(std::u16string_view s, bool& ok)
{
    ok = !s.empty() && s.size() < 10;
    int n = 0;
    for (const char16_t c : s) {
        if (c < u'0' || c > u'9') {
            ok = false;
            return 0;
        }
        n = n * 10 + (c - u'0');
    }
    return n;
}

class LineRewrite {
public:
    explicit LineRewrite(UndoHost* memo) : host_(LineRewriteHostOf(memo)) { host_.BeginLineRewrite(); }
    ~LineRewrite() { host_.EndLineRewrite(); }
    LineRewrite(const LineRewrite&) = delete;
    LineRewrite& operator=(const LineRewrite&) = delete;

    ReplaceAllUndoHost& Host() { return host_; }
    int Count() { return host_.LogicalLineCount(); }
    bool Exists(int line) { return line >= 0 && line < host_.LogicalLineCount(); }
    std::u16string Text(int line) { return host_.LogicalLineText(line); }
    // Valid until the line changes; Scratch holds it when its rows are joined.
    std::u16string_view View(int line, std::u16string& scratch)
    {
        return host_.LogicalLineView(line, scratch);
    }
    void Put(int line, const std::u16string& text) { host_.PutLogicalLine(line, text); }
    // Chars the buffer's text blocks hold (a lent text) borrowed by a line that stays one row.
    void PutPiece(int line, std::u16string_view text) { host_.PutLogicalLinePiece(line, text); }

    // Takes What out at Column of the line when it stands there; True when it did.
    bool EraseAt(int line, int column, const std::u16string& what)
    {
        if (what.empty() || !Exists(line) || column < 0)
            return false;
        std::u16string text = Text(line);
        if (static_cast<size_t>(column) + what.size() > text.size() ||
            text.compare(static_cast<size_t>(column), what.size(), what) != 0)
            return false;
        text.erase(static_cast<size_t>(column), what.size());
        Put(line, text);
        return true;
    }
    // Puts What in at Column of the line (at its end when the line is shorter).
    void InsertAt(int line, int column, const std::u16string& what)
    {
        if (what.empty() || !Exists(line))
            return;
        std::u16string text = Text(line);
        text.insert(std::clamp<size_t>(static_cast<size_t>(std::max(column, 0)), 0, text.size()), what);
        Put(line, text);
    }

private:
    ReplaceAllUndoHost& host_;
};

} // namespace zelvo

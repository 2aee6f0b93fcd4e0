#pragma once
// One source line of the CommonMark engine with its cursor. The cursor counts columns from 1;
// a tab reaches the next tab stop (columns 1, 5, 9 ...), and the cursor may stand inside a
// tab, whose remaining columns then read as spaces.
#include <cstddef>
#include <string>
#include <string_view>

class TCMLine {
public:
    // The line reads its text in place: the source outlives the lines.
    TCMLine(std::u16string_view text, int index) : FLine(text), FIndex(index) {}

    std::u16string_view Text() const { return FLine; }
    int Index() const { return FIndex; }
    int Cursor() const { return FCursor; }

    // Back to column 1.
    void reset();
    // The rest of the line from the cursor, a partly passed tab's columns as spaces first.
    std::u16string focus() const;
    // The same read in place, or in spill when the cursor stands inside a tab.
    std::u16string_view focusView(std::u16string& spill) const;
    // The rest without its leading and trailing spaces and tabs, read in place.
    std::u16string_view trimmedRest() const;
    // Whether the rest holds nothing but white space and `mark` ("*", "-" or "_"), answered
    // at once however often the cursor moves on.
    bool restIsOnly(char16_t mark) const;
    // The next character as focus would give it; 0 at the end.
    char16_t peek() const;
    // Columns of white space (space, tab) from the cursor.
    int countWS() const;
    // The same with every whole tab counting 4 columns wherever it stands.
    int countWSTab4() const;
    void skipWS() { advance(countWS()); }
    // Moves n columns on; past the end the rest is empty.
    void advance(int n);
    bool isEmpty() const { return FPos >= FLine.size(); }
    // Only spaces and tabs are left.
    bool isWhitespace() const;

    struct TMark {
        std::size_t Pos;
        int Col;
        int Cursor;
        bool operator==(const TMark&) const = default;
    };
    TMark mark() const { return {FPos, FCol, FCursor}; }
    void rewind(const TMark& m);

private:
    int widthAt(std::size_t pos, int col) const;

    std::u16string_view FLine;
    int FIndex;
    // FPos is the character holding the cursor's column, FCol the column it starts in.
    std::size_t FPos = 0;
    int FCol = 1;
    int FCursor = 1;
    // Per mark "*", "-", "_": 1 + the index of the last character that is neither white space
    // nor that mark; -1 until first asked.
    mutable long FPastOther[3] = {-1, -1, -1};
};

#pragma once
// One source line of the CommonMark engine with its cursor. The cursor counts columns from 1;
// a tab reaches the next tab stop (columns 1, 5, 9 ...), and the cursor may stand inside a
// tab, whose remaining columns then read as spaces.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// What a character of the source is, as a styling run records it for syntax colouring.
enum class TCommonMarkStyle : unsigned char {
    cmUnknown,
    cmText,
    cmEntity,
    cmControlChar,
    cmDelimiter,
    cmCode,
    cmURL,
    cmTableMarker,
    cmDel,
};

// Where a stretch of a text block's text comes from: from TextStart on, the text reads line
// Line from index Start, after Pre spaces that stand for the rest of the tab at Start - 1.
struct TCMSourceRun {
    std::size_t TextStart;
    int Line;
    std::size_t Start;
    int Pre;
};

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

    // Styles, one a character, recorded only by a styling run.
    TCommonMarkStyle GetStyle(std::size_t index) const
    {
        return FStyling && index < FStyling->FStyles.size() ? FStyling->FStyles[index]
                                                            : TCommonMarkStyle::cmUnknown;
    }
    std::size_t StyleCount() const { return FStyling ? FStyling->FStyles.size() : 0; }
    // Every character back to cmUnknown; the line records styles from now on.
    void resetStyles();
    // Styles [from, to), as far as the line reaches.
    void setStyle(std::size_t from, std::size_t to, TCommonMarkStyle style);
    // Styles a part of the line read in place (a view into Text()).
    void setStyle(std::u16string_view part, TCommonMarkStyle style);
    // The characters the container markers took, a tab they took in part among them, and
    // the columns of that tab left over, which the block's text reads as spaces.
    int BlockOffset() const { return FStyling ? FStyling->FBlockOffset : 0; }
    int BlockPreSpaces() const { return FStyling ? FStyling->FBlockPreSpaces : 0; }
    // The block's text starts at the cursor.
    void markBlockStart();
    // The block reads the whole line, container markers included.
    void markWholeLineBlock()
    {
        if (FStyling)
            FStyling->FBlockOffset = FStyling->FBlockPreSpaces = 0;
    }
    // Marker characters before the block's text are control characters, their white space
    // text; characters no construct claimed are text.
    void styleMarkersAndRest();
    // Where text taken from the cursor (focus) comes from, that text starting at textStart.
    TCMSourceRun sourceRun(std::size_t textStart) const;

private:
    int widthAt(std::size_t pos, int col) const;

    std::u16string_view FLine;
    int FIndex;
    // FPos is the character holding the cursor's column, FCol the column it starts in.
    std::size_t FPos = 0;
    int FCol = 1;
    int FCursor = 1;
    // What only a styling run records, apart, so that the lines of a conversion stay small.
    struct TStyling {
        std::vector<TCommonMarkStyle> FStyles;
        int FBlockOffset = 0;
        int FBlockPreSpaces = 0;
    };
    std::unique_ptr<TStyling> FStyling;
    // Per mark "*", "-", "_": 1 + the index of the last character that is neither white space
    // nor that mark; -1 until first asked.
    mutable long FPastOther[3] = {-1, -1, -1};
};

#pragma once
// A colour scheme as one record: an entry per element of the editor (text kinds, margins,
// marks) and the lists of block, keyword and tag colours. Printing and the RTF export fill
// one with fixed colours that read well on paper.
#include "platform/SurfaceTypes.h"

#include <cstdint>
#include <string>
#include <vector>

struct StyleRecord {
    TColor Color = clBlack;
    TColor ColorBk = clWhite;
    TColor ColorBkError = clNone;
    bool Bold = false;
    bool Italic = false;
    bool Underline = false;
    bool LineNone = false;
    bool LineDotted = false;
    bool LineSolid = false;
    std::int32_t Node = 0;
    std::int32_t Position = 0;
    bool Gradient = false;
    bool Enabled = false;
    bool Border = false;
    friend bool operator==(const StyleRecord&, const StyleRecord&) = default;
};

struct StylesRecord {
    std::u16string Section;
    StyleRecord DefaultStyle, SelectionStyle, BraceHighlightStyle, BraceHighlightErrorStyle;
    StyleRecord LineHighlightStyle, FoldHighlightStyle, FoldMarkStyle, SyncEditStyle;
    StyleRecord CharStyle, StringStyle, LineCommentStyle, CommentStyle, NumberStyle, HexNumberStyle;
    StyleRecord TextStyle, SymbolStyle, SymbolStyleA, SymbolStyleB, SymbolStyleC, URLStyle;
    StyleRecord AttributeStyle, AttributeValueStyle, ASPTagStyle, PHPTagStyle;
    std::u16string SyntaxFile, FileExt;
    std::vector<StyleRecord> BlockStyles, KeywordStyles, TagStyles;
    StyleRecord LeftMarginStyle, LeftMarginLineStyle, RightMarginLineStyle, BookmarkStyle;
    StyleRecord ChangedLineStyle, ChangedSavedLineStyle, HTMLTagHighlightStyle, XMLTagHighlightStyle;
    StyleRecord ControlCharStyle;
};

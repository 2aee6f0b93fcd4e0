/*
 * Classifies UTF-16 text and picks font faces, using ICU for the text half. IsComplexText walks
 * the text in blocks and passes suspect characters to IsComplexChar, which tries category,
 * direction and script in turn. TextLogAttributes runs three break iterators through
 * MarkBoundaries over one string and records their boundaries in an array with one entry per code
 * unit. FontFaceOf hands the factory's installed-family test to ResolveFontFamily, which chooses
 * the name.
 */
#include "platform/SurfaceScript.h"

#include "platform/Surface.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <memory>

namespace zelvo {

namespace {

bool IsComplexScript(UScriptCode script)
{
    switch (script) {
    case USCRIPT_ARABIC:
    case USCRIPT_HEBREW:
    case USCRIPT_SYRIAC:
    case USCRIPT_THAANA:
    case USCRIPT_NKO:
    case USCRIPT_DEVANAGARI:
    case USCRIPT_BENGALI:
    case USCRIPT_GURMUKHI:
    case USCRIPT_GUJARATI:
    case USCRIPT_ORIYA:
    case USCRIPT_TAMIL:
    case USCRIPT_TELUGU:
    case USCRIPT_KANNADA:
    case USCRIPT_MALAYALAM:
    case USCRIPT_SINHALA:
    case USCRIPT_THAI:
    case USCRIPT_LAO:
    case USCRIPT_TIBETAN:
    case USCRIPT_MYANMAR:
    case USCRIPT_KHMER:
    case USCRIPT_MONGOLIAN:
    case USCRIPT_HANGUL:
        return true;
    default:
        return false;
    }
}

bool IsComplexChar(UChar32 c)
{
    // The block skip in IsComplexText relies on this same bound; the two must change together.
    if (c < 0x0300)
        return false;
    if (c > 0xFFFF)
        return true;
    switch (u_charType(c)) {
    case U_NON_SPACING_MARK:
    case U_COMBINING_SPACING_MARK:
    case U_ENCLOSING_MARK:
        return true;
    default:
        break;
    }
    switch (u_charDirection(c)) {
    case U_RIGHT_TO_LEFT:
    case U_RIGHT_TO_LEFT_ARABIC:
    case U_ARABIC_NUMBER:
    case U_LEFT_TO_RIGHT_EMBEDDING:
    case U_LEFT_TO_RIGHT_OVERRIDE:
    case U_RIGHT_TO_LEFT_EMBEDDING:
    case U_RIGHT_TO_LEFT_OVERRIDE:
    case U_POP_DIRECTIONAL_FORMAT:
    case U_LEFT_TO_RIGHT_ISOLATE:
    case U_RIGHT_TO_LEFT_ISOLATE:
    case U_FIRST_STRONG_ISOLATE:
    case U_POP_DIRECTIONAL_ISOLATE:
        return true;
    default:
        break;
    }
    // The zero-width non-joiner and joiner are format characters with a neutral direction and no
    // script of their own, so none of the other tests catches them.
    if (c == 0x200C || c == 0x200D)
        return true;
    UErrorCode status = U_ZERO_ERROR;
    return IsComplexScript(uscript_getScript(c, &status));
}

// Marks every boundary of one ICU break iterator kind.
template <typename Mark>
void MarkBoundaries(icu::BreakIterator* (*create)(const icu::Locale&, UErrorCode&),
                    const icu::UnicodeString& text, Mark mark)
{
    // When ICU cannot create the iterator nothing is marked, and the caller's flags keep their
    // false defaults. The root locale keeps the boundaries independent of the user's language.
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(create(icu::Locale::getRoot(), status));
    if (U_FAILURE(status) || !it)
        return;
    it->setText(text);
    // The boundaries run from 0 up to and including the text length, so a callback that indexes an
    // array must reject the last one.
    for (int32_t p = it->first(); p != icu::BreakIterator::DONE; p = it->next())
        mark(p, it->getRuleStatus());
}

bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    // Folding goes unit by unit, so characters outside the Basic Multilingual Plane match only
    // when identical.
    for (size_t i = 0; i < a.size(); ++i)
        if (u_tolower(a[i]) != u_tolower(b[i]))
            return false;
    return true;
}

bool InList(std::u16string_view family, std::initializer_list<std::u16string_view> list)
{
    return std::any_of(list.begin(), list.end(),
                       [&](std::u16string_view n) { return EqualsIgnoringCase(family, n); });
}

} // namespace

bool IsComplexText(std::u16string_view text)
{
    // Nothing below U+0300 is complex, and most text lies below it throughout: a block whose
    // highest unit says so is passed over in one step the compiler vectorises (a wrap of a
    // whole document asks this of every line). A block without surrogates ends on a char.
    constexpr size_t kBlock = 64;
    for (size_t i = 0; i < text.size();) {
        const size_t end = std::min(text.size(), i + kBlock);
        char16_t highest = 0;
        for (size_t k = i; k < end; ++k)
            highest = std::max(highest, text[k]);
        if (highest < 0x0300) {
            i = end;
            continue;
        }
        // U16_NEXT is bounded by the whole text, not by the block, so a surrogate pair across the
        // edge is read whole. With a pair at units 63 and 64, i leaves the loop at 65 and the next
        // block starts there.
        while (i < end) {
            UChar32 c;
            U16_NEXT(text.data(), i, text.size(), c);
            if (IsComplexChar(c))
                return true;
        }
    }
    return false;
}

std::vector<LogAttr> TextLogAttributes(std::u16string_view text)
{
    std::vector<LogAttr> attrs(text.size());
    if (text.empty())
        return attrs;
    // This constructor aliases the caller's buffer without copying it, so u must not outlive text.
    // The false says that the buffer need not be null-terminated.
    icu::UnicodeString u(false, reinterpret_cast<const UChar*>(text.data()),
                         static_cast<int32_t>(text.size()));
    const auto n = static_cast<int32_t>(text.size());
    MarkBoundaries(&icu::BreakIterator::createCharacterInstance, u, [&](int32_t p, int32_t) {
        if (p < n)
            attrs[p].charStop = true;
    });
    // Position 0 is left out because a break there would leave an empty line before it.
    MarkBoundaries(&icu::BreakIterator::createLineInstance, u, [&](int32_t p, int32_t) {
        if (p > 0 && p < n)
            attrs[p].softBreak = true;
    });
    // For "ab cd" the boundaries are 0, 2, 3 and 5. The bound drops 5, the white-space pass below
    // clears 2, and word stops remain at 0 and 3.
    MarkBoundaries(&icu::BreakIterator::createWordInstance, u, [&](int32_t p, int32_t) {
        if (p < n)
            attrs[p].wordStop = true;
    });
    for (int32_t i = 0; i < n; ++i) {
        UChar32 c = text[i];
        // Half of a surrogate pair is not a character to look up, so it counts as not white space.
        attrs[i].whiteSpace = !U16_IS_SURROGATE(c) && u_isUWhiteSpace(c);
    }
    // Word starts only where a word actually begins, not after it: drop the stops that sit
    // on white space.
    for (int32_t i = 0; i < n; ++i)
        if (attrs[i].whiteSpace)
            attrs[i].wordStop = false;
    return attrs;
}

std::u16string ResolveFontFamily(std::u16string_view family, bool preferFixed,
                                 const std::function<bool(std::u16string_view)>& installed)
{
    static constexpr std::initializer_list<std::u16string_view> fixedNames = {
        u"Courier New", u"Courier", u"Consolas", u"Terminal", u"Fixedsys", u"Lucida Console", u"monospace"};
    static constexpr std::initializer_list<std::u16string_view> sansNames = {
        u"Tahoma", u"Segoe UI", u"MS Sans Serif", u"MS Shell Dlg", u"MS Shell Dlg 2", u"Microsoft Sans Serif",
        u"Arial",  u"Verdana",  u"sans-serif"};
    static constexpr std::initializer_list<std::u16string_view> fixedFaces = {
        u"DejaVu Sans Mono", u"Liberation Mono", u"Noto Sans Mono", u"FreeMono"};
    static constexpr std::initializer_list<std::u16string_view> sansFaces = {
        u"DejaVu Sans", u"Liberation Sans", u"Noto Sans", u"FreeSans"};

    if (!family.empty() && installed(family))
        return std::u16string(family);
    // A known name outweighs preferFixed: "Tahoma" gets a sans face even when it is set, and
    // "Consolas" a fixed one even when it is not.
    bool fixed = InList(family, fixedNames) || (!InList(family, sansNames) && preferFixed);
    for (std::u16string_view face : fixed ? fixedFaces : sansFaces)
        if (installed(face))
            return std::u16string(face);
    return std::u16string(family);
}

std::u16string FontFaceOf(const FontSpec& font, const SurfaceFactory& fonts)
{
    // The lambda holds fonts by reference, which is fine because ResolveFontFamily calls it only
    // before returning.
    return ResolveFontFamily(font.family, font.fixedPitch,
                             [&fonts](std::u16string_view family) { return fonts.HasFontFamily(family); });
}

} // namespace zelvo

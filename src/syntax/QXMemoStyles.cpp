/*
 * Builds a style set and turns raw definition-file values into the form it stores. Both
 * constructors end in InitShared, but only the one given a file name opens the companion file and
 * creates the tag caches; in a set built in code those pointers stay null. ApplyKeywordCase works
 * on the groups present when it runs, so the groups and FKeywordCase must be filled first. The
 * functions in zelvo depend on their arguments alone.
 */
#include "syntax/QXMemoStyles.h"

#include "textbuf/MemIni.h"

namespace {

// Copies texts only: both lists own their objects, so sharing them would free them twice.
void CopyLines(TElWideStringList& Dest, const TElWideStrings& Source)
{
    // Source has to be a list other than Dest, because the clear comes before the copy.
    Dest.BeginUpdate();
    Dest.Clear();
    for (int i = 0; i < Source.Count(); ++i)
        Dest.Add(Source.Strings(i));
    Dest.EndUpdate();
}

} // namespace

void THintParameter::SetParameters(const TElWideStrings& Value)
{
    CopyLines(FParameters, Value);
}

TQXCustomMemoStyles::TQXCustomMemoStyles()
{
    InitShared();
}

TQXCustomMemoStyles::TQXCustomMemoStyles(std::u16string_view Filename)
    : SyntaxPathName(Filename), SynIni(std::make_unique<TIniFileW>(zelvo::ChangeFileExt(Filename, u".ini"))),
      TagList(std::make_unique<TElWideStringList>()), EndTagList(std::make_unique<TElWideStringList>())
{
    FLineHighlightBorderColor = clNone;
    InitShared();
}

// Defined here, where MemIni.h is included: the header only declares TIniFileW, and unique_ptr
// needs the complete type to delete it.
TQXCustomMemoStyles::~TQXCustomMemoStyles() = default;

void TQXCustomMemoStyles::InitShared()
{
    NodeIdList.FDuplicates = dupIgnore;
    NodeIdList.SetSorted(true);
}

void TQXCustomMemoStyles::DrawKeyword(zelvo::Surface&, const std::u16string&, TRect&) {}

void TQXCustomMemoStyles::DrawTag(zelvo::Surface&, const std::u16string&, TRect&) {}

void TQXCustomMemoStyles::ApplyKeywordCase()
{
    for (const std::unique_ptr<TKeyWord>& group : FKeyWords) {
        THashedStringList& list = group->KeyWords;
        if (group->RegEx || list.FCaseSensitive == FKeywordCase)
            continue;
        // The flag is a plain field, so Changed must follow the write. Lists that already have the
        // right case are not written at all.
        list.FCaseSensitive = FKeywordCase;
        list.Changed();
    }
}

void TQXCustomMemoStyles::SetAutoCompletion(const TElWideStrings& Value)
{
    CopyLines(ListAuto, Value);
}

namespace zelvo {

std::u16string ChangeFileExt(std::u16string_view FileName, std::u16string_view Ext)
{
    const size_t slash = FileName.find_last_of(u'/');
    const size_t dot = FileName.find_last_of(u'.');
    // "a.b/c" has its dot at 1 and its slash at 3, so nothing is cut and ".ini" gives "a.b/c.ini".
    const bool hasExt =
        dot != std::u16string_view::npos && (slash == std::u16string_view::npos || dot > slash);
    std::u16string result(hasExt ? FileName.substr(0, dot) : FileName);
    result += Ext;
    return result;
}

bool NumbersAsSymbols(std::u16string_view NumericChars, std::u16string_view Symbols)
{
    // An empty text would be found at position 0 of any string, hence the separate test.
    return !NumericChars.empty() && Symbols.find(NumericChars) != std::u16string_view::npos;
}

CommentEnd ParseCommentEnd(std::u16string_view Value)
{
    const size_t at = Value.find(u"-line");
    if (at == std::u16string_view::npos)
        return {std::u16string(Value), false};
    return {std::u16string(Value.substr(0, at == 0 ? 0 : at - 1)), true};
}

std::u16string SymbolWordsValue(std::u16string_view Value)
{
    size_t b = 0, e = Value.size();
    while (b < e && Value[b] <= u' ')
        ++b;
    while (e > b && Value[e - 1] <= u' ')
        --e;
    std::u16string result = u" ";
    result += Value.substr(b, e - b);
    result += u' ';
    return result;
}

std::int32_t AutoCompleteSortValue(std::u16string_view Value)
{
    if (Value == u"0")
        return 0;
    if (Value == u"2")
        return 2;
    return 1;
}

} // namespace zelvo

// The buffer's side of the compare mode: hashing the rows, and marking them with a
// comparison's result.
#include "textbuf/DiffTypes.h"
#include "textbuf/HashUnit.h"
#include "textbuf/MemoServices.h"
#include "textbuf/QXMemoStrings.h"

#include <stdexcept>

void TQXMemoStrings::FillHashList(std::vector<std::uint32_t>& hashlist, bool bIgnoreCase,
                                  TIgnoreSpaceMethod IgnoreBlanksMethod, bool bIgnoreNewline)
{
    std::lock_guard lock(FLock);
    hashlist.resize(static_cast<std::size_t>(FCount));
    // A row hashed with its break is put in one buffer kept for every row, no allocation per
    // row; without it, the row's own chars are hashed where they are, one byte a char as a
    // narrow row holds them.
    std::u16string line, scratch; // scratch: a narrow row's chars, the row left narrow
    for (int i = 0; i < FCount; ++i) {
        const zelvo::RowText& row = FList[i].FString;
        // Empty when the row is not narrow (or was widened by a reader meanwhile).
        if (const std::string_view bytes = row.NarrowBytes(); bIgnoreNewline && !bytes.empty()) {
            hashlist[static_cast<std::size_t>(i)] =
                HashNarrowLine(bytes, bIgnoreCase, IgnoreBlanksMethod != spNone, IgnoreBlanksMethod);
            continue;
        }
        std::u16string_view text = row.Read(scratch);
        if (!bIgnoreNewline) {
            line.assign(text);
            const TTextAttribute& a = ReadLineAttribute(i);
            if (a.LinefeedCR())
                line += u'\r';
            if (a.LinefeedLF())
                line += u'\n';
            text = line;
        }
        hashlist[static_cast<std::size_t>(i)] =
            HashLine(text, bIgnoreCase, IgnoreBlanksMethod != spNone, IgnoreBlanksMethod);
    }
}

void TQXMemoStrings::EnterTextDiffMode(const std::vector<std::int8_t>& RowKinds, bool bLeft, bool bInvalidate)
{
    const std::vector<std::int8_t>& list = RowKinds;
    // A placeholder stands where the other document has a row this one lacks.
    const TChangeKind lacking = bLeft ? ckAdd : ckDelete;
    {
        std::lock_guard lock(FLock);
        std::vector<std::pair<int, int>> gaps;
        int row = 0;
        for (const std::int8_t kind : list) {
            if (kind == lacking) {
                if (!gaps.empty() && gaps.back().first == row)
                    ++gaps.back().second;
                else
                    gaps.emplace_back(row, 1);
            } else {
                ++row;
            }
        }
        if (row != FCount)
            throw std::invalid_argument("The comparison does not fit the rows of the document");
        InsertEmptyRows(gaps);
        FTextDiffRows = FTextDiffRows || !gaps.empty();
        for (std::size_t i = 0; i < list.size(); ++i) {
            const auto kind = static_cast<TChangeKind>(list[i]);
            const int index = static_cast<int>(i);
            if (kind == ckNone) {
                if (ReadLineAttribute(index).TextDiffKind != 0)
                    Materialize(index)->TextDiffKind = 0;
                continue;
            }
            TAttribute* a = Materialize(index);
            a->TextDiffKind = kind;
            a->Enabled = kind != lacking;
        }
    }
    if (bInvalidate && FMemo)
        FMemo->Refresh();
}

void TQXMemoStrings::ClearTextDiff()
{
    std::lock_guard lock(FLock);
    std::vector<std::pair<int, int>> ranges;
    for (int i = 0; i < FCount; ++i) {
        const TTextAttribute* p = &ReadLineAttribute(i);
        if (!p->Enabled) {
            if (!ranges.empty() && ranges.back().second == i - 1)
                ranges.back().second = i;
            else
                ranges.emplace_back(i, i);
        } else if (p->TextDiffKind != 0) {
            Materialize(i)->TextDiffKind = 0;
        }
    }
    RemoveRowRanges(ranges);
    FTextDiffRows = false;
}

void TQXMemoStrings::UpdateTextDiff(const std::vector<std::int8_t>& RowKinds, bool bLeft)
{
    ClearTextDiff();
    EnterTextDiffMode(RowKinds, bLeft, true);
}

void TQXMemoStrings::GetDiffLines(std::vector<TDiffInfo>& aList) const
{
    std::lock_guard lock(FLock);
    aList.clear();
    for (int i = 0; i < FCount; ++i) {
        const TTextAttribute* p = &ReadLineAttribute(i);
        if (p->TextDiffKind > 0 || !p->Enabled)
            aList.push_back({static_cast<TChangeKind>(p->TextDiffKind), p->Enabled, i});
    }
}

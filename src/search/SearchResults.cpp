/*
 * Collects the hits of one running search and words its closing header or its count. Start resets
 * the state, AddSearchItem takes the hits one by one, and Done turns the totals into text, so they
 * have to be called in that order. A listing files each hit under the item of its path, while a
 * count keeps only a total and the distinct matched texts.
 */
#include "search/SearchResults.h"
#include "textbuf/QXUniUtils.h"

namespace zelvo {

namespace {

// Resumes behind the inserted text, so a replacement that itself contains the mark is not expanded
// again. The mark must not be empty, or the loop would never end.
void ReplaceAll(std::u16string& text, std::u16string_view what, const std::u16string& with)
{
    for (std::size_t at = text.find(what); at != std::u16string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

} // namespace

void SearchResults::Start(const TAdvSearchOptions& Options)
{
    // The row map holds indexes into FFiles, so both are emptied together. A count leaves the last
    // listing in place, and Total() then no longer belongs to Files().
    if (!Options.bCount) {
        FFiles.clear();
        FFileRows.clear();
    }
    FSearchTotal = 0;
    FMatchSet.clear();
    FFindMatchList.clear();
}

std::size_t SearchResults::FileRowFor(const std::u16string& sFile) const
{
    const auto found = FFileRows.find(sFile);
    return found == FFileRows.end() ? FFiles.size() : found->second;
}

void SearchResults::AddSearchItem(const TAdvSearchOptions& Options, const TSearchItem& Item)
{
    if (Options.bCount) {
        ++FSearchTotal;
        // The set tells whether the text is new and the vector keeps the order of first
        // appearance: hits a, b, a give a total of 3 and the list a, b.
        if (FMatchSet.insert(Item.wsMatch).second)
            FFindMatchList.push_back(Item.wsMatch);
        return;
    }
    if (!Options.bListItemsFound && !Options.bListItemsReplaced)
        return;
    // A file seen before (two unsaved documents share the empty path) gets its hits under
    // its own item, whatever file came in between.
    const std::size_t row = FileRowFor(Item.sFile);
    // Not found means row equals the current size, which is exactly the index push_back gives the
    // new item, so row stays valid below and in the map.
    if (row == FFiles.size()) {
        TSearchResultFile file;
        file.Item.FExFile = Item.sFile;
        file.Item.FExTag = 0;
        FFiles.push_back(std::move(file));
        FFileRows.emplace(Item.sFile, row);
    }
    ++FSearchTotal;
    const bool bytes = !Item.sHexAddress.empty();
    FFiles[row].Children.push_back({
        .FExFile = Item.sFile,
        .FExHint = Item.wHint,
        .FExName = bytes ? FTexts(u"198", u"Address") + u" " + Item.sHexAddress + u":     "
                         : FTexts(u"135", u"Line") + u" " + WDecimal(Item.line + 1) + u":     ",
        .FExText = Item.sText,
        .FExLen = Item.len,
        .FExLine = Item.line,
        .FExPosX = Item.posx,
        .FExLength = Item.slen,
        .FExTag = bytes ? 3 : 1,
        .FExTextOffset = Item.textoffset,
    });
}

std::u16string SearchResults::FileText(const TSearchResultFile& File) const
{
    return File.Item.FExFile + u" (" + FTexts(u"114", u"") + u": " +
           WDecimal(static_cast<long long>(File.Children.size())) + u")";
}

std::u16string SearchResults::Done(const TAdvSearchOptions& Options, const TAdvSearchResult& Result,
                                   const std::u16string& DateTime, SearchCountWindow* Window)
{
    // The window gets a reference to the match list, which is emptied right after the call. The
    // return value is empty because a count writes no header.
    if (Options.bCount) {
        std::u16string total = FTexts(u"118", u"");
        ReplaceAll(total, u"%1", WDecimal(FSearchTotal));
        if (Window)
            Window->ShowCount(total, FTexts(u"189", u""), FFindMatchList);
        FMatchSet.clear();
        FFindMatchList.clear();
        return {};
    }
    std::u16string header = Options.bReplace ? FTexts(u"170", u"") + u"  \"" + Options.sFind + u"\" => \"" +
                                                   Options.sReplace + u"\""
                                             : FTexts(u"136", u"") + u"  \"" + Options.sFind + u"\"";
    std::u16string totals = FTexts(u"116", u"");
    // %n is the number of hits, %1 the number of files with hits and %2 the number of files
    // searched.
    ReplaceAll(totals, u"%n", WDecimal(FSearchTotal));
    ReplaceAll(totals, u"%1", WDecimal(FileCount()));
    ReplaceAll(totals, u"%2", WDecimal(Result.Searched));
    return header + u"  (" + totals + u")  -  " + DateTime;
}

} // namespace zelvo

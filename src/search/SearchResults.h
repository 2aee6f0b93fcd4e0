#pragma once
// What the results panel lists: one item per file, one child per hit, with the counters of
// the running search, the distinct matches of a count and the header written when the search
// ends. Kept free of any widget so the panel's model only mirrors it.
#include "search/AdvSearchThread.h"

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace zelvo {

struct TSearchResultItem {
    std::u16string FExFile, FExHint, FExName, FExText;
    int FExLen = 0, FExLine = 0, FExPosX = 0, FExLength = 0;
    int FExTag = 0; // 0 file item, 1 line item, 3 binary-document item
    int FExTextOffset = 0;
};

struct TSearchResultFile {
    TSearchResultItem Item;
    std::vector<TSearchResultItem> Children;
};

// Where a count shows its total and its distinct matched texts.
class SearchCountWindow {
public:
    virtual ~SearchCountWindow() = default;
    virtual void ShowCount(const std::u16string& Total, const std::u16string& Caption,
                           const std::vector<std::u16string>& Matches) = 0;
};

class SearchResults {
public:
    // Texts of the [FindReplace] section by key, with a default.
    using TextReader = std::function<std::u16string(std::u16string_view Key, std::u16string_view Default)>;
    explicit SearchResults(TextReader Texts) : FTexts(std::move(Texts)) {}

    // A listing empties the list; every search resets the counters.
    void Start(const TAdvSearchOptions& Options);
    // Where the next item of sFile goes: the row of its file item, or Files().size() when a
    // new file item comes first.
    std::size_t FileRowFor(const std::u16string& sFile) const;
    void AddSearchItem(const TAdvSearchOptions& Options, const TSearchItem& Item);
    // The header caption of a listing (DateTime appended), or the count shown in Window.
    std::u16string Done(const TAdvSearchOptions& Options, const TAdvSearchResult& Result,
                        const std::u16string& DateTime, SearchCountWindow* Window);

    const std::vector<TSearchResultFile>& Files() const { return FFiles; }
    int Total() const { return FSearchTotal; }
    int FileCount() const { return static_cast<int>(FFiles.size()); }
    // The text of a file item: its path and hit count.
    std::u16string FileText(const TSearchResultFile& File) const;

private:
    TextReader FTexts;
    std::vector<TSearchResultFile> FFiles;
    std::map<std::u16string, std::size_t> FFileRows;
    int FSearchTotal = 0;
    std::set<std::u16string> FMatchSet;
    std::vector<std::u16string> FFindMatchList;
};

} // namespace zelvo

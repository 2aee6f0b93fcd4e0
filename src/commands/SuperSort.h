#pragma once
// The sorting engine of the line sorts: orders a range of rows in place by a key that
// switches describe (a column range, a delimited field or the whole line), as text in
// natural order or as the number found at the key, ascending or descending. Rows are only
// ever exchanged, so whatever travels with a row (its attributes, a tag) stays with it.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

class TQXMemoStrings;

enum class TSuperSortOptions : std::uint8_t { srtDescending, srtIgnoreCase, srtIgnoreBlank, srtEvalNumeric };

class TSuperSortOptionSet {
public:
    TSuperSortOptionSet() = default;
    TSuperSortOptionSet(std::initializer_list<TSuperSortOptions> Items)
    {
        for (const TSuperSortOptions o : Items)
            Include(o);
    }
    void Include(TSuperSortOptions O) { bits_ |= Bit(O); }
    bool Contains(TSuperSortOptions O) const { return (bits_ & Bit(O)) != 0; }

private:
    static std::uint8_t Bit(TSuperSortOptions O)
    {
        return static_cast<std::uint8_t>(1u << static_cast<unsigned>(O));
    }
    std::uint8_t bits_ = 0;
};

// An invalid switch; nothing has moved when it is thrown.
class ESuperSortError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The rows the engine orders: read a row's text, exchange two rows.
class SortableRows {
public:
    virtual ~SortableRows() = default;
    virtual int Count() const = 0;
    virtual std::u16string Text(int Row) const = 0;
    // The row's text; rows that hold their texts hand out a view instead of a copy.
    virtual std::u16string_view TextView(int Row, std::u16string& Store) const
    {
        Store = Text(Row);
        return Store;
    }
    virtual void Swap(int RowA, int RowB) = 0;
    // Rows First .. moved so that place k holds the row that stood at First + From[k]; by
    // exchanges unless the rows can be put in order in one pass.
    virtual void Arrange(int First, const std::vector<int>& From);
    // Whether TextView may be called from several threads at once (nothing changes the rows
    // meanwhile): the keys of many rows are then read side by side.
    virtual bool ReadsSideBySide() const { return false; }
    virtual void BeginUpdate() {}
    virtual void EndUpdate() {}
};

// The editor's buffer as sortable rows: rows exchanged with their attribute objects,
// without notification.
class MemoStringsRows : public SortableRows {
public:
    explicit MemoStringsRows(TQXMemoStrings& Lines) : lines_(Lines) {}
    int Count() const override;
    std::u16string Text(int Row) const override;
    void Swap(int RowA, int RowB) override;
    void Arrange(int First, const std::vector<int>& From) override;
    void BeginUpdate() override;
    void EndUpdate() override;

private:
    TQXMemoStrings& lines_;
};

// Rows First .. moved so that place k holds the row that stood at First + From[k]; each
// row is exchanged at most once per cycle of the permutation.
void ApplyOrder(SortableRows& Rows, int First, const std::vector<int>& From);

// Work(From, To) over rows 0 .. Count - 1 cut into runs, one a usable core, run side by side
// when the rows are many enough to pay for the threads (else one run on this thread).
void ForRowRuns(int Count, const std::function<void(int From, int To)>& Work);

// Digit runs compare by value, everything else without regard to case.
int NaturalCompare(std::u16string_view A, std::u16string_view B);

class TSuperSort {
public:
    static constexpr const char* kFieldSwitchError = "Invalid -f Switch";
    static constexpr const char* kColumnSwitchError =
        "Invalid -k Switch: Make sure the keys have both start and end column values.";

    // Rows FStartAtLine .. FEndAtLine of Rows (clipped to the rows there are).
    void SortStrings(SortableRows& Rows, const std::vector<std::u16string>& Switches,
                     TSuperSortOptionSet Options);
    // The editor's buffer: rows exchanged with their attribute objects, without notification.
    void SortStrings(TQXMemoStrings& Lines, const std::vector<std::u16string>& Switches,
                     TSuperSortOptionSet Options);
    // The order SortStrings gives rows FStartAtLine .. FEndAtLine (clipped), without moving
    // them: place k of the range takes the row that stood at FStartAtLine + From[k].
    std::vector<int> SortOrder(const SortableRows& Rows, const std::vector<std::u16string>& Switches,
                               TSuperSortOptionSet Options);

    // Reads the switches and options as a sort would, without sorting (throws as a sort would).
    void Prepare(const std::vector<std::u16string>& Switches, TSuperSortOptionSet Options);
    std::u16string GetKey(const std::u16string& Line) const;
    // The key as a view into Line, or into Store when TABs had to be expanded; no case folding.
    // Store must not be the storage Line views.
    std::u16string_view KeyView(std::u16string_view Line, std::u16string& Store) const;
    double GetNumericValue(std::u16string_view Line) const;
    // The deepest nesting the last sort's partitioning reached.
    int LastDepth() const { return FLastDepth; }

    double FSortTime = 0; // seconds the last sort took
    bool FIsSwitches = false;
    bool FIsPositional = false;
    bool FIsDelimited = false;
    bool FDescending = false;
    bool FIgnoreCase = false;
    bool FIgnoreBlank = false;
    bool FEvalDateTime = false;
    bool FEvalNumeric = false;
    int FFieldNum = -1;
    int FStartPos = -1;
    int FEndPos = -1;
    char16_t FDelimiter = u' ';
    int FEndAtLine = -1;
    int FStartAtLine = 0;
    int FTabSize = 8;

private:
    void ParseSwitches(const std::vector<std::u16string>& Switches);
    template <class Key, class Compare> std::vector<int> Order(std::vector<Key> Keys, Compare KeyCompare);
    int FLastDepth = 0;
};

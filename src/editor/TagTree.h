#pragma once
// The tag tree of a page, an XML document or a JSON document, as the background thread builds
// it for the host's side panel: one entry per element (per key or value in JSON), in document
// order, its depth given by leading tabs. Each row is stamped with the number of the last
// entry it produced (its tag id, 0 for none), by which the panel finds the element at the
// caret. The builder reads the document one logical line at a time through TagTreeRows, so
// that it neither holds the buffer's lock for long nor needs the control.
#include <string>
#include <string_view>

class TElWideStringList;

namespace zelvo {

enum class TagTreeKind { Html, Xml, Json };

// What the builder asks of the document it reads.
class TagTreeRows {
public:
    virtual ~TagTreeRows() = default;
    virtual int Count() = 0;
    // The logical line that starts at row (its soft-wrapped rows joined) into Text, and the
    // number of rows it covers (at least 1).
    virtual void Line(int row, std::u16string& Text, int& nRows) = 0;
    // Stores row's tag id.
    virtual void SetTagId(int row, int id) = 0;
    // Whether the mark of a server section's end ("?>" or "%>") at 1-based column col of the
    // logical line from row ends the section: it stands outside comments and strings and,
    // with bHeredoc, outside an open heredoc.
    virtual bool SectionEndCounts(int row, int col, bool bHeredoc) = 0;
    // The build must end now.
    virtual bool Stopped() = 0;
};

enum class TagTreeResult {
    Done,
    Stopped,     // broken off: the list is incomplete
    RowsChanged, // the row count changed while the tree was built: the list is stale
};

// Clears List and fills it with the tree of the rows.
TagTreeResult BuildTagTree(TagTreeKind Kind, TagTreeRows& Rows, TElWideStringList& List);

} // namespace zelvo

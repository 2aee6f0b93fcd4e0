#pragma once
// Which job a pass of the background thread runs: the first, in a fixed order, whose request
// is set and whose tick counter has passed its threshold. The choice alone, over a snapshot
// of the counters and requests, so that it can be reasoned about apart from the thread.
namespace zelvo {

enum class BkJob {
    None,
    RescanAndFolds,  // 1: row states and folds after a change
    Folds,           // 2: folds, 31 quiet ticks after the last request
    CodeExplorer,    // 3
    Spelling,        // 4
    TodoList,        // 5
    TagTree,         // 6
    CheckTags,       // 7: the tag pair at the caret
    FoldHighlight,   // 8: the fold around the caret
    EnclosingBraces, // 9
    MatchingWord,    // 10: the word at the caret inside its method
    Repaint,         // 11
    DocumentMap,     // 12: a repaint of the map (and the annotation bar)
    DocumentMapOnly, // 13
    AnnotationBar,   // 14
};

struct BkJobInputs {
    // Counters.
    int code = 0, fold = 0, spell = 0, todo = 0, tag = 0, tagMax = 10, foldHighlight = 0, braceHighlight = 0,
        wordHighlight = 0, checkTag = 0, invalidate = 0;
    // Requests and options.
    bool updateSyntax = false, updateFolding = false, updateTags = false, checkTags = false;
    bool highlightBraces = false, highlightBracesWhenInside = false, highlightWordInsideMethod = false;
    bool updateInvalidate = false, updateDocumentMapInvalidate = false, updateDocumentMap = false,
         updateAnnotationBar = false;
    int keyScroll = 0;
    // The editor is the one its window shows: jobs 4 on need it.
    bool active = false;
};

BkJob ChooseBkJob(const BkJobInputs& in);

} // namespace zelvo

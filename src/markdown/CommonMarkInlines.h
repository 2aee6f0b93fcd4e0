#pragma once
// The inline pass of the CommonMark engine: turns the text of every text block into inline
// nodes (emphasis, links, images, code spans, autolinks, entities, and with the GitHub
// extensions strikethrough and extended autolinks).
#include <string>
#include <string_view>
#include <vector>

class TCommonMarkDocument;
class TCMLine;

struct TCMInlineOptions {
    bool Gfm = true;
    // Safe mode (the default) writes markup found in the text as text and leaves out link
    // targets that run script or carry arbitrary data.
    bool Unsafe = false;
    // When given, the style of every character of the text blocks goes to these lines, through
    // the blocks' records of where their text comes from.
    std::vector<TCMLine>* StyledLines = nullptr;
};

// Walks the tree with a work list, so that no nesting depth can exhaust the stack. With
// writeAtOnce each text block outside a heading gets its HTML at once and lets its nodes go
// (TCMTextBlock::FHtml); a heading's text keeps its nodes, from which its id is made. Nodes
// that stay are made in the document's node memory.
void ParseCommonMarkInlines(TCommonMarkDocument& document, const TCMInlineOptions& options,
                            bool writeAtOnce = false);

// A link destination as written into an attribute: characters that may not stand in a URL
// as "%" and two hexadecimal digits (code points as their UTF-8 bytes), "&" as "&amp;".
std::u16string PercentEncodeDestination(std::u16string_view destination);

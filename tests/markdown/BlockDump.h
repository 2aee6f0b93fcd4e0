#pragma once
// The block tree of a CommonMark document as indented lines, one block a line, text blocks
// as quoted strings, so that tests can state a whole tree at a glance.
#include <string>
#include <string_view>
#include <vector>

class TCommonMarkDocument;

std::string DumpBlocks(const TCommonMarkDocument& document);

// Parses the lines (joined with LF) and dumps the tree.
std::string Blocks(const std::vector<std::string>& lines, bool gfm = true);
// Parses the text as it stands.
std::string BlocksOfText(std::string_view text, bool gfm = true);

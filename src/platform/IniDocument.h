#pragma once
// The text of one ini file as sections of key lines, kept line for line so that
// writing it back changes only what was written: comments, blank lines, malformed
// lines and the spelling of untouched keys survive a round trip.
//
// Sections and keys compare without regard to letter case and to blanks at their ends;
// the first of several equal sections or keys is the one read and written.
//
// Values are written so that each reads back as itself. A line cannot hold a line break,
// reading trims blanks (up to the space) around a value, UTF-8 files cannot hold a lone
// surrogate, and ANSI files only the characters of their code page; such characters are
// written as an escape: U+007F (DEL) followed by four hexadecimal digits giving the
// UTF-16 code unit ("a<DEL>000Ab" is "a", LF, "b"). Escaped are CR, LF, DEL itself, lone
// surrogates and, in an ANSI file, the characters its code page lacks, wherever they
// stand, and a blank that opens or closes the value. Everything else is written as it is
// and read as it stands, so backslashes, quotes and percent signs (C:\dir\n.txt) mean
// nothing special and files written by hand read as they always did: the only text read
// as something else is a DEL followed by four hex digits, which no text file holds to any
// purpose.
#include "platform/TextCodec.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zelvo {

// How a pair of quotes enclosing a value is read. Literal: as part of the value (the
// in-memory store). Stripped: one pair is removed, as the profile functions do; a value
// that would lose its own enclosing quotes that way is written inside one more pair.
enum class IniQuotes { Literal, Stripped };

class IniDocument {
public:
    explicit IniDocument(IniQuotes quotes = IniQuotes::Literal) : quotes_(quotes) {}
    // Cuts text at CR LF, CR or LF.
    explicit IniDocument(std::u16string_view text, IniQuotes quotes = IniQuotes::Literal);

    void Parse(std::u16string_view text);
    // The form the text will be written in (UTF-8 until told otherwise; Detect means
    // UTF-8): values escape what it cannot hold, and names it cannot hold are refused.
    void SetEncoding(TextEncoding encoding) { encoding_ = encoding; }

    // Every line followed by CR LF.
    std::u16string Text() const;
    void Clear();

    // The text after the first '=', blanks around it trimmed, quotes handled as the
    // document says, escapes decoded: what SetValue was given.
    std::optional<std::u16string> Value(std::u16string_view section, std::u16string_view key) const;
    // Adds the section (at the end) and the key (after the section's last key) when missing.
    // Refused (false, nothing changed) for a name that would not read back as itself: a
    // section holding "]", a key that is blank, holds "=" or starts with "[" or ";", and
    // either holding a line break, a lone surrogate or a character the encoding lacks.
    bool SetValue(std::u16string_view section, std::u16string_view key, std::u16string_view value);
    // Removes every line of the key in the section, so that no duplicate is read after it.
    bool DeleteKey(std::u16string_view section, std::u16string_view key);
    bool EraseSection(std::u16string_view section);

    bool SectionExists(std::u16string_view section) const;
    bool ValueExists(std::u16string_view section, std::u16string_view key) const;
    // Section names in file order, each once.
    std::vector<std::u16string> SectionNames() const;
    // Key names of a section in file order.
    std::vector<std::u16string> Keys(std::u16string_view section) const;
    // "key=value" of every key line of a section, in file order; the values with their
    // escapes decoded but with any quotes kept, as the lines have them.
    std::vector<std::u16string> SectionValues(std::u16string_view section) const;

private:
    struct Line {
        std::u16string raw;    // the line as it stands in the file
        std::u16string key;    // empty for comments, blank and malformed lines
        size_t valueStart = 0; // where the trimmed value begins in raw
        size_t valueLength = 0;
        bool isKey = false;
    };
    struct Section {
        std::u16string name;
        std::optional<Line> header; // none for the lines before the first header
        std::vector<Line> lines;
        std::unordered_map<std::u16string, size_t> keyIndex; // folded key -> first line
        void Reindex();
    };

    static Line MakeKeyLine(std::u16string_view key, std::u16string_view value);
    static Line ParseLine(std::u16string_view raw, bool& isHeader, std::u16string& headerName);
    const Section* Find(std::u16string_view section) const;
    Section* Find(std::u16string_view section);
    void ReindexSections();

    IniQuotes quotes_ = IniQuotes::Literal;
    TextEncoding encoding_ = TextEncoding::Utf8;
    std::vector<Section> sections_; // sections_[0] holds the lines before the first header
    std::unordered_map<std::u16string, size_t> sectionIndex_; // folded name -> first section
};

// Simple case folding per code unit, as ini names are compared.
std::u16string FoldIniName(std::u16string_view name);
// The form under which two names are the same: blanks (up to the space) at the ends
// trimmed, as a line is read, then folded.
std::u16string IniNameKey(std::u16string_view name);

// The escapes described above: a value as a line holds it, and back.
std::u16string EncodeIniValue(std::u16string_view value, TextEncoding encoding = TextEncoding::Utf8);
std::u16string DecodeIniValue(std::u16string_view written);

} // namespace zelvo

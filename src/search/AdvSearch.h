#pragma once
// The pieces of a listing search that need no window: reading a file as text whatever its
// encoding, which files a folder search opens and in which order, the tag and whole-word
// tests, the line text shown for a hit, and the search of one subject string.
#include "search/FindOptions.h"

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zelvo {

// Extensions the folder search never opens (and the binary-file test of opening a file);
// each entry is followed by one blank.
extern const std::u16string_view SkipFileExtensions;
// True when Ext (with its dot, any case) is in SkipFileExtensions.
bool IsSkippedExtension(std::u16string_view Ext);

// The encoding LoadFileText found: 1 ANSI, 2 UTF-8, 3 UTF-16 LE, 4 UTF-16 BE.
struct LoadedText {
    std::u16string Text;
    int Kind = 0;
    bool Bom = false;
};
// The file as text; empty when it cannot be opened or read.
LoadedText LoadFileText(const std::filesystem::path& Path);
// The bytes of a file read whole as text, in every encoding LoadFileText knows.
LoadedText DecodeFileText(std::string_view Bytes);
class FileJudge;
// Every byte of a file, in a buffer kept from file to file and never cleared before it is
// read into (a folder search reads thousands of files).
class FileBytes {
public:
    // False, with no bytes, when the file cannot be opened or read.
    bool Read(const std::filesystem::path& Path);
    bool Read(const char* Path);
    enum class Outcome { Failed, RuledOut, Read };
    // The same for a search, where a file larger than a part is first read a part at a time,
    // and read whole only when Judge finds a part that may hold a hit: RuledOut, with no
    // bytes, when none may.
    Outcome Read(const char* Path, const FileJudge& Judge);
    std::string_view View() const { return {data_.get(), size_}; }

private:
    enum class Parts { Failed, RuledOut, Needed };
    // Judge null: the whole file, never in parts.
    Outcome ReadFile(const char* Path, const FileJudge* Judge);
    Parts JudgeParts(int Fd, const FileJudge& Judge);
    bool ReadOpened(int Fd, bool Told, std::size_t Size);
    void Reserve(std::size_t Capacity);
    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};
// Judges on a file's bytes, without decoding them, whether a search with Options for Find can
// have a hit in the file's text (made once per search, used from any thread). MayHold is false
// only when there certainly is none: a literal of ASCII characters, with regard to case or
// without, in any encoding but UTF-16; an expression in a file read as UTF-8, or in any file
// but UTF-16 that lacks one of the runs of ASCII its matches hold (RequiredRuns).
// The line of a hit as a result item shows it.
struct FoundLineInfo {
    int PosX = 0;       // column of the hit in its line
    int TextOffset = 0; // column at which LineText begins, shifted by a leading "..."
    std::u16string LineText;
};
struct SubjectHit;
// A hit found in its line decoded alone: the line's number (from 0), the text matched and the
// line as the results show it.
struct LineHit {
    int Line = 0;
    std::u16string Match;
    FoundLineInfo Info;
};
class FileJudge {
public:
    FileJudge(std::u16string_view Find, const TAdvSearchOptions& Options);
    ~FileJudge();
    FileJudge(const FileJudge&) = delete;
    FileJudge& operator=(const FileJudge&) = delete;
    bool MayHold(std::string_view Bytes) const;
    // Whether a part of a file's bytes can rule out a hit in the whole file: a literal of ASCII
    // characters, which lies in the bytes in a row whatever the file's encoding but UTF-16, or
    // such a run that every match of an expression holds.
    bool JudgesParts() const { return !literal_.empty(); }
    // For a judge that JudgesParts: parts are read overlapping by PartOverlap bytes, so each
    // hit lies whole in one part. True when Part (the file's first part when First) may
    // hold a hit, false when it rules out every hit that lies in it.
    std::size_t PartOverlap() const { return literal_.size() - 1; }
    bool PartMayHold(std::string_view Part, bool First) const;
    // For an expression with no such run: a large file is matched a part at a time instead,
    // each part ending at a line's end.
    bool MatchesParts() const { return expression_ && literal_.empty(); }
    enum class PartsVerdict { Failed, RuledOut, Needed };
    // Matches the file open as Fd from its start, a part at a time in Buffer (Capacity bytes):
    // RuledOut when no part holds a match; Needed when the file must be read whole (a match,
    // one a part's end cuts short, a limit, bytes the search does not match as UTF-8, a line
    // as long as a part); Failed when it cannot be read.
    PartsVerdict MatchParts(int Fd, char* Buffer, std::size_t Capacity) const;
    // The hits of a file whose bytes are ASCII throughout, sought in the bytes themselves (its
    // text is its bytes, one character each): the hits SearchSubject finds in the decoded text
    // (none when the judge rules a hit out). False, with no hits, when the text must be decoded
    // to be searched: other bytes, or a search the judge cannot make.
    bool SearchAscii(std::string_view Bytes, std::vector<SubjectHit>& Hits) const;
    // The hits in a file read as UTF-8 (ASCII throughout included), sought in the bytes, with
    // only the lines that hold hits decoded: the hits the search of the whole decoded text
    // finds. A literal's bytes show its lines, which are decoded and searched alone; an
    // expression is matched on the bytes when they are UTF-8 throughout. False, with no hits,
    // when the text must be decoded whole: another encoding, a literal the bytes cannot find
    // (across lines, or beyond ASCII without regard to case), an expression's limit or fault,
    // or an empty match before a character beyond the basic plane.
    bool SearchUtf8Lines(std::string_view Bytes, std::vector<LineHit>& Hits) const;

private:
    bool MayHoldExpression(std::string_view Bytes) const;
    // False when the bytes lack a run of required_ (they are not UTF-16 with its mark).
    bool HoldsRequired(std::string_view Bytes) const;
    bool SearchUtf8Expression(std::string_view Bytes, std::vector<LineHit>& Hits) const;
    std::string literal_; // the ASCII literal, lower case when case does not count, or the longest
                          // of required_; else empty
    std::vector<std::string> required_; // an expression's runs of ASCII that every match holds
    bool caseless_ = false;
    bool skipTags_ = false, matchWord_ = false;
    std::u16string find_;
    TAdvSearchOptions options_;
    std::string lineLiteral_; // the literal's UTF-8 bytes (lower case when case does not count)
                              // where lines are searched alone; else empty
    struct Expression;
    std::unique_ptr<Expression> expression_; // the expression compiled for UTF-8; else null
};

// Runs of ASCII characters that every match of the expression Pattern holds, each in a row
// (lower case when Caseless); none when the pattern's form does not show them.
std::vector<std::string> RequiredRuns(std::u16string_view Pattern, bool Caseless);

// Mask not "*.*": the mask alone decides. Otherwise Ext (lower case, with its dot) must occur
// in List (lower case) followed by a blank, "," ";" or the end; "?" in List matches any
// one character.
bool IsFileTypeIncluded(std::u16string_view Ext, std::u16string_view List, std::u16string_view Mask);

// The files a folder search opens, in walk order: entries by name, depth first, dot-names
// and folders reached through a symbolic link left out, then the mask, the type list and the
// skip list. Stop, when set and true, ends the walk early.
// The same walk handing the files on as it finds them, a run at a time in walk order, as the
// system's own paths (a path object costs a list of its parts): Found may take them out of the
// vector it is given.
void WalkSearchFiles(const std::filesystem::path& Folder, std::string_view FileTypes, bool bSubFolders,
                     const std::function<bool()>& Stop,
                     const std::function<void(std::vector<std::string>&)>& Found);
std::vector<std::filesystem::path> ListSearchFiles(const std::filesystem::path& Folder,
                                                   std::string_view FileTypes, bool bSubFolders,
                                                   const std::function<bool()>& Stop = {});

// Hit at Index (0-based) of Subject: the first tag delimiter before it is "<".
bool IsInTag(std::u16string_view Subject, std::size_t Index);
// Both neighbours of the hit (where there are any) are whole-word delimiters.
bool IsWholeWord(std::u16string_view Subject, std::size_t Index, std::size_t Length);

// Long lines are clipped around the hit: at most "..." plus 257 characters plus "...".
FoundLineInfo SetFoundLineInfo(std::u16string_view Subject, std::size_t Index);
// The same for a subject of ASCII bytes, which are its characters.
FoundLineInfo SetFoundLineInfo(std::string_view AsciiSubject, std::size_t Index);
// The same for a line given in pieces (joined, without its line break) with a hit at PosX.
FoundLineInfo ClipFoundLine(std::initializer_list<std::u16string_view> Line, std::size_t PosX);

// One hit of a subject.
struct SubjectHit {
    std::size_t Index = 0; // in the subject
    int Line = 0;          // from 0
    std::u16string Match;
};
// Every hit of Find in Subject from Start: plain (case and whole word and tag tests) or an
// expression (no filters). Throws RegExError for a faulty expression. The lexer test of
// comments and strings is the caller's (only documents have a lexer state).
std::vector<SubjectHit> SearchSubject(const std::u16string& Subject, std::u16string Find,
                                      const TAdvSearchOptions& Options, std::size_t Start = 0);

} // namespace zelvo

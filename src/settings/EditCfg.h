#pragma once
// EditorConfig support: finds the .editorconfig files that apply to a document,
// from its own folder up to the filesystem root (or the first file that says
// "root = true"), merges their values with the nearest file winning, and hands
// the seven values to the document's editor.
#include "settings/EditorConfigProperties.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zelvo {

// Stands in TProperties::Indent_size for "indent_size = tab" until the merge
// replaces it with the tab width.
inline constexpr int kIndentSizeIsTabWidth = -2;

// The line-break kind an end_of_line value asks for. Anything but the three
// known values leaves the document's line breaks as they are.
enum class EditorConfigLineBreak { Unchanged, CrLf, Lf, Cr };
EditorConfigLineBreak LineBreakForEndOfLine(std::u16string_view endOfLine);

// Matches a section pattern against a document. `relativePath` is the document's
// path relative to the folder of the .editorconfig file. A pattern without "/"
// is matched against the bare file name; one with "/" against the relative path
// (a leading "/" only anchors it there, as it is anchored anyway).
bool SectionMatches(std::u16string_view relativePath, std::u16string_view pattern);

// The whole name against the whole glob pattern ("*", "**", "?", "[...]",
// "{a,b}", "{n..m}", "{a..z}", "\"). Runs in time proportional to the pattern
// length times the name length; a pattern longer than kMaxGlobPatternLength
// matches nothing.
bool GlobMatch(std::u16string_view pattern, std::u16string_view name);
inline constexpr std::size_t kMaxGlobPatternLength = 65536;

// One key and value as a matching section set them: the key in lower case, as the reader
// compares keys, the value as written (trimmed). The editor takes seven of them by their
// own rules; the rest are there for whoever wants to see what a file says.
struct EditorConfigProperty {
    std::u16string key;
    std::u16string value;
};

} // namespace zelvo

// The values collected from one .editorconfig file or merged from several.
struct TProperties {
    bool Root = false;
    std::u16string Indent_style;
    int Indent_size = -1;
    int Tab_width = -1;
    std::u16string End_of_line;
    std::u16string Charset;
    std::u16string Trim_trailing_whitespace;
    std::u16string Insert_final_newline;
};

void ClearProperties(TProperties& AProperties);

// One .editorconfig file as read into the cache.
class TEditorConfigFile {
public:
    // Reads the file at once; an unreadable file reads as no lines.
    explicit TEditorConfigFile(std::u16string AFileName);

    // Applies the sections that match the document (its full path) to
    // AProperties, after reloading the lines when the file changed on disk.
    // Returns false, and changes nothing, when the file cannot be read. With `every`,
    // also appends each key and value that a matching section sets, in file order.
    bool GetProperties(std::u16string_view AFileName, TProperties& AProperties,
                       std::vector<zelvo::EditorConfigProperty>* every = nullptr);

    const std::u16string& szPath() const { return szPath_; }

private:
    // Loads when the file's modification time or size differs from the ones
    // recorded at the last load, or when the last load failed.
    void Refresh();
    bool Load();

    std::u16string szPath_;
    std::vector<std::u16string> FConfigFile;
    bool FLoaded = false;
    // The file's modification time in nanoseconds and its size, as last loaded.
    std::int64_t FileTimeStamp = 0;
    std::int64_t FFileSize = -1;
};

// The per-window EditorConfig reader with its cache of files.
class TEditorConfig {
public:
    // `configFileName` (UTF-8) is the name looked for in each folder.
    explicit TEditorConfig(std::string configFileName = ".editorconfig");
    ~TEditorConfig();

    // Clears the editor's EditorConfig values and sets them from the files that
    // apply to its document. Does nothing without an editor; a document without
    // a full path gets the values cleared only.
    void ReadPropertiesFor(zelvo::EditorConfigProperties* AMemo);

    // The merged values for a document's full path, "indent_size = tab" already
    // replaced by the tab width. Not-full paths give the cleared record.
    TProperties PropertiesFor(std::u16string_view documentPath);

    // Every key and value that applies to a document, from the same files as
    // PropertiesFor: a nearer file, and a later section in one file, replace the value
    // of a key set before, which keeps its place in the order of first setting.
    std::vector<zelvo::EditorConfigProperty> EveryPropertyFor(std::u16string_view documentPath);

private:
    TEditorConfigFile& Entry(const std::u16string& path);
    // Reads the files that apply to a document, nearest first: each file's values and,
    // with `every`, each file's keys and values in file order.
    std::vector<TProperties> ReadFiles(std::u16string_view documentPath,
                                       std::vector<std::vector<zelvo::EditorConfigProperty>>* every);

    std::u16string FConfigFileName;
    TEditorConfigFile* FConfigFile = nullptr;
    std::vector<std::unique_ptr<TEditorConfigFile>> FConfigFileList;
};

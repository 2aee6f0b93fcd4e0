/*
 * Keeps a list of editor states and moves it between memory, an XML file and the open editors. The
 * constructor loads the list, or takes it over from an ini file while no XML file exists;
 * AddFiledata copies an editor into an entry at the front, GetFileData gives an entry back to an
 * editor, and SaveFile writes the list. One attribute table serves both reading and writing.
 * Entries updated here carry Modified and stand ahead of the loaded ones, and FFileDate holds the
 * XML file's time at a load or save; SaveFile needs both to merge another window's write.
 */
#include "app/FileQue.h"

#include "app/DocumentOpening.h"
#include "editor/MemoDocumentState.h"
#include "editor/MemoFileRole.h"
#include "editor/MemoTextRole.h"
#include "editor/MemoViewRole.h"
#include "platform/CodePages.h"
#include "platform/FileIO.h"
#include "platform/Utf8.h"
#include "textbuf/MemIni.h"
#include "textbuf/MemoTextHost.h"
#include "textbuf/QXMemoStrings.h"
#include "textbuf/QXUniUtils.h"
#include "view/QXHexView.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <vector>

namespace zelvo {

namespace {

// These names are appended to the data folder as they stand, so each brings its own leading slash.
constexpr std::u16string_view kInfoFile = u"/Data/FileInfo.xml";
constexpr std::u16string_view kOldFile = u"/Data/FileQ.ini";
constexpr std::u16string_view kExpressionsFile = u"/Data/HighlightedExpressions.ini";
// The expressions are kept one per line, each line break written as this.
constexpr std::u16string_view kExpressionBreak = u"#|#";

std::string Utf8(std::u16string_view text)
{
    return Utf16ToUtf8(text);
}

// The default stands in for a missing attribute only; one that is present but empty reads as empty
// text.
std::u16string Text(const pugi::xml_attribute& a, std::u16string_view def = {})
{
    return a ? Utf8ToUtf16(a.value()) : std::u16string(def);
}

// The whole value must be a number that fits: "12a", " 12" and "99999999999" all read as def.
std::int32_t Integer(const pugi::xml_attribute& a, std::int32_t def)
{
    if (!a)
        return def;
    const std::string_view v = a.value();
    std::int32_t value = def;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
    return ec == std::errc() && end == v.data() + v.size() ? value : def;
}

// A value other than exactly "true" reads as false, even where def is true; def answers for a
// missing attribute.
bool Boolean(const pugi::xml_attribute& a, bool def)
{
    return a ? std::string_view(a.value()) == "true" : def;
}

// The stamp is written as the number it is, with "." whatever the locale, in the fewest
// digits that read back as the same number; a text the reader cannot take (an old date-time
// text) counts as no stamp.
std::string Number(double value)
{
    // The shortest form of a double takes at most 24 characters, so the buffer has room to spare.
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

double DateTime(const pugi::xml_attribute& a)
{
    if (!a)
        return 0;
    const std::string_view v = a.value();
    double value = 0;
    const auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), value);
    // from_chars also accepts "inf" and "nan". A nan would differ from every file time, even from
    // itself, so such values count as no stamp too.
    return ec == std::errc() && end == v.data() + v.size() && std::isfinite(value) ? value : 0;
}

// The expressions' line breaks and the characters that would end an attribute early become
// character references before the writer's own escaping; the reader takes them back.
std::string EncodeExpressions(std::u16string_view text)
{
    // The "&" written here is escaped once more by the XML writer: a line feed becomes "&#10;"
    // here, "&amp;#10;" in the file, and "&#10;" again after parsing, which DecodeExpressions
    // turns back into the line feed.
    std::u16string out;
    for (char16_t c : text) {
        if (c == u'\n' || c == u'\r' || c == u'"' || c == u'<' || c == u'>')
            out += u"&#" + WDecimal(c) + u";";
        else
            out += c;
    }
    return Utf8(out);
}

std::u16string DecodeExpressions(std::u16string_view text)
{
    std::u16string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.substr(i, 2) == u"&#") {
            const std::size_t semi = text.find(u';', i + 2);
            // At least one and at most three characters may stand between "&#" and ";": in "&#10;"
            // the semicolon is 4 past the "&". The limit also keeps code far from overflowing,
            // even when the characters are not digits.
            if (semi != std::u16string_view::npos && semi > i + 2 && semi - i <= 5) {
                int code = 0;
                bool digits = true;
                for (char16_t d : text.substr(i + 2, semi - i - 2)) {
                    digits = digits && d >= u'0' && d <= u'9';
                    code = code * 10 + (d - u'0');
                }
                // Just the five characters EncodeExpressions replaces are taken back, so a text
                // such as "&#65;" stays as it is.
                if (digits && (code == 10 || code == 13 || code == 34 || code == 60 || code == 62)) {
                    out += static_cast<char16_t>(code);
                    // The loop's own increment then steps past the semicolon.
                    i = semi;
                    continue;
                }
            }
        }
        out += text[i];
    }
    return out;
}

// The attributes of a File element, in the order they are written; each names the field it
// holds and the default a missing or unreadable value reads as.
struct Attribute {
    // The kind decides which accessor below must be set: text for Text, number for Integer, flag
    // for Boolean. Stamp and Expressions leave all three null, because ReadEntry and WriteEntry
    // reach their fields directly.
    enum Kind { Text, Integer, Boolean, Stamp, Expressions } kind;
    const char* name;
    // The accessors return the address of a field inside the entry passed in, so the same one
    // serves to read and to write it.
    std::u16string* (*text)(TFileInfo&) = nullptr;
    std::int32_t* (*number)(TFileInfo&) = nullptr;
    bool* (*flag)(TFileInfo&) = nullptr;
    std::int32_t numberDefault = 0;
    bool flagDefault = false;
};

// The field's name is also the attribute's name in the file. Renaming such a field in TFileInfo
// changes the file format, and entries already stored would read as the default.
#define ZELVO_TEXT(field)                                                                                    \
    Attribute                                                                                                \
    {                                                                                                        \
        Attribute::Text, #field, [](TFileInfo& f) { return &f.field; }                                       \
    }
// The attribute's name is given apart from the field, since a nested field such as SelStart.X is
// stored as "SelStartX".
#define ZELVO_NUMBER(name, field, def)                                                                       \
    Attribute                                                                                                \
    {                                                                                                        \
        Attribute::Integer, name, nullptr, [](TFileInfo& f) { return &f.field; }, nullptr, def               \
    }
#define ZELVO_FLAG(field, def)                                                                               \
    Attribute                                                                                                \
    {                                                                                                        \
        Attribute::Boolean, #field, nullptr, nullptr, [](TFileInfo& f) { return &f.field; }, 0, def          \
    }

// A row added here is both read and written without further code. Modified has no row, so a loaded
// entry starts as not modified. The -10 for RightMargin is the value GetFileData takes as no
// margin stored.
const Attribute kAttributes[] = {
    ZELVO_TEXT(LocalFile),
    ZELVO_TEXT(RemoteFile),
    Attribute{Attribute::Stamp, "DateTime"},
    ZELVO_NUMBER("LocalRemoteID", LocalRemoteID, 0),
    ZELVO_FLAG(ReadOnly, false),
    ZELVO_FLAG(Wordwrap, false),
    ZELVO_NUMBER("CurX", CurX, 0),
    ZELVO_NUMBER("CurY", CurY, 0),
    ZELVO_NUMBER("TopLine", TopLine, 0),
    ZELVO_NUMBER("SelStartX", SelStart.X, 0),
    ZELVO_NUMBER("SelStartY", SelStart.Y, 0),
    ZELVO_NUMBER("SelEndX", SelEnd.X, 0),
    ZELVO_NUMBER("SelEndY", SelEnd.Y, 0),
    ZELVO_TEXT(SelFoldLines),
    ZELVO_TEXT(FoldLines),
    ZELVO_TEXT(RegionLines),
    ZELVO_TEXT(BookmarkLines),
    ZELVO_TEXT(LinemarkLines),
    ZELVO_NUMBER("Enc", Enc, 0),
    ZELVO_NUMBER("EncXML", EncXML, 0),
    ZELVO_FLAG(BOM, true),
    ZELVO_NUMBER("HexView", HexView, 0),
    ZELVO_NUMBER("RightMargin", RightMargin, -10),
    Attribute{Attribute::Expressions, "HighlightedExpressions"},
};

#undef ZELVO_TEXT
#undef ZELVO_NUMBER
#undef ZELVO_FLAG

// Attributes are looked up by name, so their order in the file does not matter, and unknown ones
// are ignored here.
TFileInfo ReadEntry(const pugi::xml_node& node)
{
    TFileInfo f;
    for (const Attribute& a : kAttributes) {
        const pugi::xml_attribute value = node.attribute(a.name);
        switch (a.kind) {
        case Attribute::Text:
            *a.text(f) = Text(value);
            break;
        case Attribute::Integer:
            *a.number(f) = Integer(value, a.numberDefault);
            break;
        case Attribute::Boolean:
            *a.flag(f) = Boolean(value, a.flagDefault);
            break;
        case Attribute::Stamp:
            f.DateTime = DateTime(value);
            break;
        case Attribute::Expressions:
            f.HighlightedExpressions = DecodeExpressions(Text(value));
            break;
        }
    }
    // The table has no default for texts, so a missing LocalFile came out empty. The name given
    // here must stay the same as the one LoadFile uses when it looks for an entry of the same
    // file.
    if (!node.attribute("LocalFile"))
        f.LocalFile = u"New.txt";
    return f;
}

// The entry is taken by value because the accessors need a TFileInfo that is not const, while
// SaveFile walks its list as const.
void WriteEntry(pugi::xml_node node, TFileInfo f)
{
    for (const Attribute& a : kAttributes) {
        pugi::xml_attribute value = node.append_attribute(a.name);
        switch (a.kind) {
        case Attribute::Text:
            value.set_value(Utf8(*a.text(f)).c_str());
            break;
        case Attribute::Integer:
            value.set_value(*a.number(f));
            break;
        case Attribute::Boolean:
            value.set_value(*a.flag(f) ? "true" : "false");
            break;
        case Attribute::Stamp:
            value.set_value(Number(f.DateTime).c_str());
            break;
        case Attribute::Expressions:
            value.set_value(EncodeExpressions(f.HighlightedExpressions).c_str());
            break;
        }
    }
}

// Whether the bytes hold the end of the element whose name starts at `name`: its "/>", or
// the ">" of its end tag, with its attributes' quoted values skipped.
bool ElementEnds(std::string_view bytes, std::size_t name)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    std::size_t i = name;
    while (i < bytes.size() && !blank(bytes[i]) && bytes[i] != '/' && bytes[i] != '>')
        ++i;
    while (i < bytes.size()) {
        const char c = bytes[i];
        // Quoted values are skipped below, so this slash stands outside them and has to begin
        // "/>". If it is the last byte, the file was cut between the two characters and the
        // element is not whole.
        if (c == '/')
            return bytes.substr(i, 2) == "/>";
        // The start tag ended without "/>", so an end tag has to follow. With the bytes cut at
        // "</Fi" the "</" is found but no ">" after it, and the answer is false.
        if (c == '>') {
            const std::size_t close = bytes.find("</", i);
            return close != std::string_view::npos && bytes.find('>', close) != std::string_view::npos;
        }
        // A slash or ">" inside a value, as in a path, must not be taken for the end of the tag. A
        // quote without its partner means the bytes stop within the value.
        if (c == '"' || c == '\'') {
            const std::size_t quote = bytes.find(c, i + 1);
            if (quote == std::string_view::npos)
                return false;
            i = quote;
        }
        ++i;
    }
    return false;
}

// The File entries of the document that the file holds whole. After a parse error the
// document holds what came before it: every entry followed by another one is whole, and the
// last one only if the bytes hold its end.
std::vector<pugi::xml_node> CompleteEntries(const pugi::xml_document& doc,
                                            const pugi::xml_parse_result& parsed, std::string_view bytes)
{
    std::vector<pugi::xml_node> entries;
    const pugi::xml_node root = doc.child("Files");
    for (const pugi::xml_node node : root.children("File"))
        entries.push_back(node);
    if (parsed || entries.empty() || entries.back().next_sibling())
        return entries;
    // offset_debug points at the name, just past the "<".
    const std::ptrdiff_t name = entries.back().offset_debug();
    // pugixml gives -1 when it has no offset for a node; the last entry is then dropped, as its
    // end cannot be looked for.
    if (name < 1 || !ElementEnds(bytes, static_cast<std::size_t>(name)))
        entries.pop_back();
    return entries;
}

// The expressions stored for a file, each with the options the expressions' file gives it.
std::vector<THighlightExpression> RememberedExpressions(std::u16string_view stored, TMemIniFileW& ini)
{
    // The stored breaks and any break an expression itself held end a line alike; an empty
    // line is no expression.
    std::vector<THighlightExpression> list;
    std::u16string line;
    // Turns the collected line into an expression. The expression's text is the name of its
    // section in the ini file, and options not found there get the defaults given here.
    auto take = [&] {
        if (line.empty())
            return;
        THighlightExpression e;
        e.Text = std::move(line);
        // A moved-from string may hold anything, so it is emptied before the next expression is
        // collected.
        line.clear();
        e.Option.BackgroundColor = static_cast<TColor>(ini.ReadInteger(e.Text, u"BackgroundColor", 128));
        e.Option.TextColor = static_cast<TColor>(ini.ReadInteger(e.Text, u"TextColor", 16777215));
        e.Option.MatchCase = ini.ReadBool(e.Text, u"MatchCase", false);
        e.Option.MatchWholeWord = ini.ReadBool(e.Text, u"MatchWholeWord", false);
        e.Option.MatchRegEx = ini.ReadBool(e.Text, u"MatchRegEx", false);
        list.push_back(std::move(e));
    };
    for (std::size_t i = 0; i < stored.size();) {
        // Both kinds of break may be mixed: "foo#|#bar\r\nbaz" gives foo, bar and baz.
        if (stored.substr(i, kExpressionBreak.size()) == kExpressionBreak) {
            take();
            i += kExpressionBreak.size();
        } else if (stored[i] == u'\r' || stored[i] == u'\n') {
            take();
            i += stored.substr(i, 2) == u"\r\n" ? 2 : 1;
        } else {
            line += stored[i++];
        }
    }
    // Takes a last expression that no break follows. UpdateFileInfo ends each expression with a
    // break, and then the line is empty here and nothing is added.
    take();
    return list;
}

} // namespace

// The ini path is built from FDataFolder, as the parameter has been moved from by then. This
// relies on FDataFolder being declared before FIniExp in the class.
TFileQue::TFileQue(std::u16string dataFolder, std::string* loadError)
    : FDataFolder(std::move(dataFolder)),
      FIniExp(std::make_unique<TMemIniFileW>(FDataFolder + std::u16string(kExpressionsFile)))
{
    // Loading does not cut the list to FMaxIndex; that happens at the next SetSwitches,
    // SetMaxIndex, AddFiledata or SaveFile.
    LoadFile(loadError);
}

// The destructor and the moves are defined here because the unique_ptr needs the complete
// TMemIniFileW to delete it, and the header only declares that class.
TFileQue::~TFileQue() = default;
TFileQue::TFileQue(TFileQue&&) noexcept = default;
TFileQue& TFileQue::operator=(TFileQue&&) noexcept = default;

std::u16string TFileQue::FileName() const
{
    return FDataFolder + std::u16string(kInfoFile);
}

void TFileQue::SetSwitches(const FileMemorySwitches& switches)
{
    FSwitches = switches;
    SetMaxIndex(switches.capacity);
}

// A negative value counts as 0, which empties the list. The entries at the end go first: of five
// entries with a value of 3, the last two are dropped.
void TFileQue::SetMaxIndex(std::int32_t value)
{
    FMaxIndex = std::max(value, 0);
    if (FInfoList.size() > static_cast<std::size_t>(FMaxIndex))
        FInfoList.resize(static_cast<std::size_t>(FMaxIndex));
}

// Paths are compared exactly, case included, and the first match wins. The pointer leads into the
// vector, so it holds only until entries are added, moved or removed.
TFileInfo* TFileQue::Find(std::u16string_view path)
{
    for (TFileInfo& f : FInfoList)
        if (f.LocalFile == path)
            return &f;
    return nullptr;
}

const TFileInfo* TFileQue::Find(std::u16string_view path) const
{
    return const_cast<TFileQue*>(this)->Find(path);
}

// Runs in two situations: from the constructor with an empty list, and from SaveFile with just
// this window's own entries left in it. New entries are appended behind those already there.
void TFileQue::LoadFile(std::string* error)
{
    const std::u16string name = FileName();
    // FFileDate stays 0 on a first load without the file, and FileTimeStampOf also gives 0 for a
    // missing file. The first SaveFile therefore sees no foreign write and keeps the imported
    // entries, which are not marked Modified and would otherwise be erased.
    if (!FileExists(name)) {
        ImportOldFile();
        return;
    }
    std::string readError;
    const std::optional<std::string> bytes = ReadFileBytes(name, &readError);
    if (!bytes) {
        if (error)
            *error = readError;
        return;
    }
    pugi::xml_document doc;
    // load_buffer parses a copy, so the bytes stay as read for CompleteEntries to search and for
    // the ".bad" file.
    const pugi::xml_parse_result parsed = doc.load_buffer(bytes->data(), bytes->size());
    const std::vector<pugi::xml_node> entries = CompleteEntries(doc, parsed, *bytes);
    if (!parsed) {
        // A file cut short (a crash while it was written, a full disk) still holds the
        // entries before the damage. The damaged file is kept for a look, as the next save
        // writes only what could be read.
        std::string keepError;
        const bool kept = WriteFileAtomic(name + u".bad", *bytes, &keepError);
        if (error)
            *error = Utf8(name) + ": " + parsed.description() + " at byte " + std::to_string(parsed.offset) +
                     "; " + std::to_string(entries.size()) + " entries read before it; " +
                     (kept ? "the file is kept as " + Utf8(name) + ".bad" : keepError);
    }
    // FFileDate is left as it was, so after a first load the next SaveFile looks into the file
    // again before writing.
    if (entries.empty())
        return;
    // Settled before the loop, as the list grows in it: a load into an empty list takes the
    // entries without searching for each one.
    const bool merging = !FInfoList.empty();
    FFileDate = FileTimeStampOf(name);
    for (const pugi::xml_node node : entries) {
        const std::u16string local = Text(node.attribute("LocalFile"), u"New.txt");
        // This window's entry wins over the one another window wrote.
        if (merging && Find(local))
            continue;
        FInfoList.push_back(ReadEntry(node));
    }
}

void TFileQue::ImportOldFile()
{
    const std::u16string name = FDataFolder + std::u16string(kOldFile);
    if (!FileExists(name))
        return;
    {
        // The inner block ends the ini object's life before the file itself is deleted.
        TMemIniFileW ini(name);
        const std::u16string list = ini.ReadString(u"Order", u"List", u"");
        std::size_t start = 0;
        // The list holds section names, each closed by a bar: "3|1|" gives 3, then 1, and keeps
        // that order. A name after the last bar is not taken, and an empty one is passed over.
        for (std::size_t bar = list.find(u'|'); bar != std::u16string::npos; bar = list.find(u'|', start)) {
            const std::u16string section = list.substr(start, bar - start);
            start = bar + 1;
            if (section.empty())
                continue;
            TFileInfo f;
            f.LocalFile = ini.ReadString(section, u"File", u"");
            f.RemoteFile = ini.ReadString(section, u"RemoteFile", u"");
            f.DateTime = ini.ReadFloat(section, u"DateTime", 0);
            f.LocalRemoteID = ini.ReadInteger(section, u"LocalRemoteID", 0);
            f.ReadOnly = ini.ReadBool(section, u"ReadOnly", false);
            f.CurX = ini.ReadInteger(section, u"CurX", 0);
            f.CurY = ini.ReadInteger(section, u"CurY", 0);
            f.TopLine = ini.ReadInteger(section, u"Top", 0);
            f.SelFoldLines = ini.ReadString(section, u"SelFoldLines", u"");
            f.FoldLines = ini.ReadString(section, u"FoldLines", u"");
            f.RegionLines = ini.ReadString(section, u"RegionLines", u"");
            f.BookmarkLines = ini.ReadString(section, u"BookmarkLines", u"");
            f.LinemarkLines = ini.ReadString(section, u"LinemarkLines", u"");
            f.Enc = ini.ReadInteger(section, u"ENC", 0);
            f.EncXML = ini.ReadInteger(section, u"ENCXML", 0);
            f.BOM = ini.ReadBool(section, u"BOM", true);
            // Fields the old file never had stay at nothing rather than the new defaults.
            f.RightMargin = 0;
            FInfoList.push_back(std::move(f));
        }
    }
    // A failed removal is ignored: once SaveFile has written the XML file, LoadFile no longer
    // comes here.
    std::error_code ignored;
    std::filesystem::remove(FileNameToNative(name), ignored);
}

void TFileQue::AddFiledata(TQXMemo& memo, std::u16string_view serverPath)
{
    zelvo::MemoFileRole& file = zelvo::FileRoleOf(memo);
    if (!file.DocumentState().FCanSaveFileInfo || !FileExists(file.FilePath()))
        return;
    const std::u16string path = file.FilePath();
    auto it = std::find_if(FInfoList.begin(), FInfoList.end(),
                           [&](const TFileInfo& f) { return f.LocalFile == path; });
    // An entry already there is reused, so parts that UpdateFileInfo leaves alone, such as the
    // caret while storeCursor is off, keep what was stored before.
    TFileInfo info = it == FInfoList.end() ? TFileInfo{} : std::move(*it);
    if (it != FInfoList.end())
        FInfoList.erase(it);
    UpdateFileInfo(info, memo, serverPath);
    // Going to the front keeps the Modified entries together ahead of the others, which is how
    // SaveFile tells them apart.
    FInfoList.insert(FInfoList.begin(), std::move(info));
    // The insertion may have gone one over the limit: with 100 entries for other files and a limit
    // of 100, the last of them goes.
    SetMaxIndex(FMaxIndex);
}

void TFileQue::UpdateFileInfo(TFileInfo& info, TQXMemo& memo, std::u16string_view serverPath)
{
    zelvo::MemoTextRole& textRole = zelvo::TextRoleOf(memo);
    zelvo::MemoFileRole& fileRole = zelvo::FileRoleOf(memo);
    zelvo::MemoViewRole& view = zelvo::ViewRoleOf(memo);
    TQXMemoStrings& lines = *textRole.Lines();
    // In binary mode the fields set in this block keep their earlier values, except for those a
    // text shown in hex fills in further down.
    if (!view.BinaryMode()) {
        // With the switch off, false is stored, whereas the caret, encoding and margin below keep
        // their old values.
        info.Wordwrap = FSwitches.storeWordwrap && view.WordWrap();
        info.ReadOnly = FSwitches.storeReadOnlyState && fileRole.ReadOnly();
        if (FSwitches.storeCursor) {
            const auto& state = fileRole.DocumentState();
            // An open position above 0 goes before the caret, tested for column and row
            // separately.
            info.CurX = state.FOpenCurX > 0 ? state.FOpenCurX : textRole.CurX();
            info.CurY = state.FOpenCurY > 0 ? state.FOpenCurY : textRole.CurY();
            info.TopLine = view.GetTopLine();
            info.SelStart = {textRole.SelStartX(), textRole.SelStartY()};
            info.SelEnd = {textRole.SelEndX(), textRole.SelEndY()};
        }
        if (FSwitches.storeEncoding) {
            info.Enc = static_cast<std::int32_t>(lines.SaveFormat().FCodePage);
            info.EncXML = view.TextHostState().FCodePageXML;
            info.BOM = fileRole.UseBOM();
        }
        if (FSwitches.storeFoldState || FSwitches.storeBookmarks) {
            const bool folds = FSwitches.storeFoldState && fileRole.AllowNodes() && fileRole.GetRegionNodes();
            std::u16string selFolds, foldRows, regionRows, bookmarks, linemarks;
            // Rows that share an attribute that marks nothing (a plain text's rows all do) are
            // passed over by its address, the last such attribute kept.
            const TTextAttribute* marksNothing = nullptr;
            // The combined length shows whether a row added something to one of the five texts.
            const auto written = [&] {
                return selFolds.size() + foldRows.size() + regionRows.size() + bookmarks.size() +
                       linemarks.size();
            };
            // One pass fills all five texts in row order. A closed selection fold from row 4 to
            // row 9 gives "4:1:9|"; an open one nested in it from 6 to 8 gives "4:1:6:0:8|9|".
            lines.VisitRowAttributes([&](int row, const TTextAttribute& a) {
                if (&a == marksNothing)
                    return;
                const std::size_t before = written();
                if (folds) {
                    if (a.SelNodeHead())
                        selFolds += WDecimal(row) + (a.SelNodeClosed() ? u":1:" : u":0:");
                    else if (a.SelNodeEnd())
                        selFolds += WDecimal(row) + u"|";
                    if (!a.Hidden() && a.NodeClosed())
                        foldRows += WDecimal(row) + u"|";
                    if (!a.Hidden() && a.Rgn_Closed())
                        regionRows += WDecimal(row) + u"|";
                }
                if (FSwitches.storeBookmarks) {
                    // Bookmark 0 is a real one, and a negative number means none: bookmark 0 on
                    // row 12 gives "12=0|".
                    if (a.Bookmark >= 0)
                        bookmarks += WDecimal(row) + u"=" + WDecimal(a.Bookmark) + u"|";
                    if (a.Linemark())
                        linemarks += WDecimal(row) + u"|";
                }
                // What makes a row write something is its attribute, not its number, so further
                // rows with this same attribute can be skipped unread.
                if (written() == before)
                    marksNothing = &a;
            });
            // Without nodes in the editor the texts are empty, and they still replace the folds
            // stored earlier.
            if (FSwitches.storeFoldState) {
                info.SelFoldLines = std::move(selFolds);
                info.FoldLines = std::move(foldRows);
                info.RegionLines = std::move(regionRows);
            }
            if (FSwitches.storeBookmarks) {
                info.BookmarkLines = std::move(bookmarks);
                info.LinemarkLines = std::move(linemarks);
            }
        }
        if (FSwitches.storeRightMargin)
            info.RightMargin = view.TextHostState().FRightMargin;
    }
    // Binary mode alone does not tell a binary file: a text shown in hex is read as bytes too,
    // and goes back to the encoding, mark and word wrap it had.
    const bool binaryFile = fileRole.DocumentState().FIsOpenedAsBinaryFile;
    if (FSwitches.storeHexView)
        info.HexView = view.HexView() ? (binaryFile ? 2 : 1) : 0;
    if (FSwitches.storeHighlightedExpressions) {
        // Only the texts are stored, each followed by the break, as in "foo#|#bar#|#"; the options
        // come from the ini file when they are read back.
        info.HighlightedExpressions.clear();
        for (const THighlightExpression& e : fileRole.HighlightExpressionList())
            info.HighlightedExpressions += e.Text + std::u16string(kExpressionBreak);
    }
    if (view.BinaryMode() && view.HexView() && !binaryFile) {
        const TQXHexView::TextModeState& text = view.HexViewObject().TextMode();
        info.Wordwrap = FSwitches.storeWordwrap && text.FTextModeWordWrap;
        if (FSwitches.storeEncoding) {
            info.Enc = static_cast<std::int32_t>(text.FTextModeEncoding);
            info.BOM = text.FTextModeEncodingBOM;
        }
    }
    // AddFiledata took only an editor whose file exists.
    info.DateTime = FileTimeStampOf(fileRole.FilePath());
    info.LocalRemoteID = 0;
    info.RemoteFile = std::u16string(serverPath);
    info.LocalFile = fileRole.FilePath();
    // Nothing resets this, so the entry keeps winning over other windows' versions for as long as
    // this list holds it.
    info.Modified = true;
}

void TFileQue::GetFileData(TQXMemo& memo, std::u16string_view serverPath)
{
    zelvo::MemoFileRole& fileRole = zelvo::FileRoleOf(memo);
    zelvo::MemoViewRole& view = zelvo::ViewRoleOf(memo);
    const TFileInfo* info = Find(fileRole.FilePath());
    // A remote document may have been stored under another local path; its entry is then found
    // through the server path.
    if (!info && !serverPath.empty())
        info = Find(GetLocalPath(serverPath));
    if (!info)
        return;
    // The time is that of the editor's own file, even when the entry was found through the server
    // path.
    const double written = FileTimeStampOf(fileRole.FilePath());
    // The entry holds the stamp read from the file, written and read back as the same number.
    const bool changed = info->DateTime != written;
    if (FSwitches.storeReadOnlyState)
        fileRole.SetReadOnly(info->ReadOnly);
    // Rows may have moved in a file changed elsewhere: its folds would close the wrong ones.
    if (FSwitches.storeFoldState && !changed)
        fileRole.SetRememberedFolds(info->FoldLines, info->RegionLines, info->SelFoldLines);
    // Unlike the folds, the marks are given back even when the file has changed.
    if (FSwitches.storeBookmarks)
        fileRole.SetRememberedMarks(info->BookmarkLines, info->LinemarkLines);
    if (FSwitches.storeWordwrap)
        view.SetWordWrap(info->Wordwrap);
    if (FSwitches.storeRightMargin && info->RightMargin > -10)
        view.SetRightMargin(info->RightMargin);
    if (FSwitches.storeCursor) {
        fileRole.SetOpenPosition(info->CurX, info->CurY, info->SelStart, info->SelEnd);
        view.SetTopLine(info->TopLine);
    }
    if (FSwitches.storeHighlightedExpressions)
        fileRole.SetHighlightExpressionList(RememberedExpressions(info->HighlightedExpressions, *FIniExp));
}

// enc is both question and answer: an encoding already chosen is left alone. Without an entry, the
// three values stay as the caller set them.
void TFileQue::GetEncoding(std::u16string_view path, std::int32_t& enc, bool& bom, std::int32_t& encXML) const
{
    if (enc != kCodePageAutoDetect || !FSwitches.storeEncoding)
        return;
    if (const TFileInfo* info = Find(path)) {
        enc = info->Enc;
        encXML = info->EncXML;
        bom = info->BOM;
    }
}

std::int32_t TFileQue::GetHexView(std::u16string_view path) const
{
    const TFileInfo* info = FSwitches.storeHexView ? Find(path) : nullptr;
    return info ? info->HexView : 0;
}

// Without an entry, or with the switch off, the answer is true, although a new entry's own
// Wordwrap starts as false.
bool TFileQue::GetWordWrap(std::u16string_view path) const
{
    const TFileInfo* info = FSwitches.storeWordwrap ? Find(path) : nullptr;
    return info ? info->Wordwrap : true;
}

// An empty serverPath would match the first entry that has no remote file, so it has to be ruled
// out beforehand, as GetFileData does.
std::u16string TFileQue::GetLocalPath(std::u16string_view serverPath) const
{
    for (const TFileInfo& f : FInfoList)
        if (f.RemoteFile == serverPath)
            return f.LocalFile;
    return {};
}

bool TFileQue::SaveFile()
{
    const std::u16string name = FileName();
    if (FileTimeStampOf(name) != FFileDate) {
        // Another window wrote meanwhile: keep what this window updated, take the rest from
        // the file.
        const auto firstOld =
            std::find_if(FInfoList.begin(), FInfoList.end(), [](const TFileInfo& f) { return !f.Modified; });
        // The old entries must go before the load, or LoadFile would find them and skip the newer
        // versions in the file. With A modified and B, C old, a file holding B, A and D leaves A
        // from here, then B and D from the file.
        FInfoList.erase(firstOld, FInfoList.end());
        LoadFile(nullptr);
    }
    // The merge may have brought the list over its limit; this window's entries stand in front and
    // are the last to be cut.
    SetMaxIndex(FMaxIndex);
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("Files");
    for (const TFileInfo& f : FInfoList)
        WriteEntry(root.append_child("File"), f);
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    MakeDirectories(FDataFolder + u"/Data");
    if (!WriteFileAtomic(name, out.str()))
        return false;
    // Taken after the write, so that the next SaveFile does not mistake this one for another
    // window's. After a failed write the old time stays.
    FFileDate = FileTimeStampOf(name);
    return true;
}

} // namespace zelvo

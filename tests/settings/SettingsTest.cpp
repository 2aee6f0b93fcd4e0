/*
 * Checks how Settings turns the text of an ini file into typed values and back. Most tests put raw
 * text into a store in memory, read it through the typed calls, or write through Write, WriteTyped
 * and WriteLineBreak and compare the raw text that results. Settings keeps no copy of a value, so
 * changes made on either side are seen by the other at once. The key tables and the scaling
 * between 96 DPI units and pixels are checked without a store, and the last test loads the
 * Zelvo.ini from the program's data directory.
 */
#include "settings/Settings.h"

#include "platform/CodePages.h"
#include "platform/StrToInt.h"
#include "textbuf/MemIni.h"
#include "textbuf/QXMemoStrings.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

namespace {

using namespace zelvo;

// Keeps one char for each UTF-16 unit, so only ASCII comes through intact. It is used for trace
// labels and messages, not for the values compared.
std::string Narrow(std::u16string_view s)
{
    return std::string(s.begin(), s.end());
}

// Folds A to Z only; other characters are compared as they stand.
std::u16string Lower(std::u16string_view s)
{
    std::u16string out(s);
    for (auto& c : out)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
    return out;
}

// A settings object in memory only, as the settings file gives it to every reader.
class SettingsFile : public ::testing::Test {
protected:
    // Goes past Settings, so text can be stored that Settings itself would change on writing, such
    // as 100 for a width whose minimum is 512.
    void Put(const SettingInfo& key, std::u16string_view value)
    {
        ini.WriteString(key.section, key.key, value);
    }
    // A key stored with empty text also comes back as <absent>, since ReadString gives its default
    // for that. Where the two must be told apart, ask Exists instead.
    std::u16string Stored(const SettingInfo& key)
    {
        return ini.ReadString(key.section, key.key, u"<absent>");
    }

    TMemIniFileW ini;
    // Refers to ini, so it has to be declared after it.
    Settings settings{ini};
};

bool IsNumericForm(SettingForm form)
{
    return form != SettingForm::Text && form != SettingForm::Bool;
}

TEST(SettingsKeys, EveryKeyIsNamedOnceAndItsDefaultHasItsForm)
{
    for (auto table : {AllSettingKeys(), AllHighlighterKeys()}) {
        // A fresh set for each table: a name has to be unique within its own table, not across
        // both.
        std::set<std::u16string> seen;
        for (const SettingInfo* key : table) {
            SCOPED_TRACE(Narrow(key->section) + "/" + Narrow(key->key));
            // The ini store finds keys without regard to letter case, so two entries that differ
            // only in case would share one stored value.
            EXPECT_TRUE(seen.insert(Lower(key->section) + u"/" + Lower(key->key)).second);
            if (key->form == SettingForm::Bool) {
                EXPECT_TRUE(key->fallback == u"0" || key->fallback == u"1");
            }
            // A numeric key with an empty default has no fixed number in the table, so the parsing
            // and range checks below leave it out.
            bool systemDependent = key->fallback.empty();
            if (IsNumericForm(key->form) && !systemDependent) {
                EXPECT_TRUE(StrToInt(key->fallback).has_value());
            }
            // Only a key with min below max has a range to check. One that takes its default from
            // another key is left out, because its own text is not what decides.
            if (key->min < key->max && !systemDependent && key->defaultFrom == nullptr) {
                auto value = StrToInt(key->fallback);
                // ASSERT, because the next lines read the number out of value.
                ASSERT_TRUE(value.has_value());
                EXPECT_GE(*value, key->min);
                EXPECT_LE(*value, key->max);
            }
            for (auto offered : OfferedValues(*key))
                EXPECT_TRUE(StrToInt(offered).has_value()) << Narrow(offered);
            // The default is read from the other key, so its text has to suit this key's form.
            if (key->defaultFrom) {
                EXPECT_EQ(key->form, key->defaultFrom->form);
            }
            // The loop variable does not say which table it is, so the address of its data does.
            // perHighlighter must be true throughout one table and false throughout the other.
            EXPECT_EQ(table.data() == AllHighlighterKeys().data(), key->perHighlighter);
        }
    }
    // joinsPrevious puts a key into the group of the key before it, and the first key has none
    // before it.
    EXPECT_FALSE(AllHighlighterKeys().front()->joinsPrevious);
}

TEST(SettingsKeys, DelimiterDefaultsHoldTheirCharacters)
{
    // The lengths catch an escape in a literal that swallowed or doubled a character, which is
    // hard to see in the text itself.
    EXPECT_EQ(23u, kDefaultEditDelimiters.size());
    EXPECT_EQ(30u, kDefaultSelectDelimiters.size());
    EXPECT_EQ(7u, kDefaultSelectDelimitersAlt.size());
    EXPECT_EQ(u'\u00A1', kDefaultEditDelimiters.back());
    EXPECT_EQ(u'\'', kDefaultSelectDelimiters.back());
}

TEST_F(SettingsFile, AbsentKeyReadsTheTableOrTheReadersDefault)
{
    EXPECT_EQ(u"10", settings.Read(kSearchFindHistoryMax));
    // For an absent key the caller's default comes before the one in the table, so the same key
    // gives 15 here and 10 above.
    EXPECT_EQ(u"15", settings.Read(kSearchFindHistoryMax, u"15"));
    EXPECT_EQ(10, settings.ReadNumber(kSearchFindHistoryMax));
    EXPECT_EQ(15, settings.ReadNumber(kSearchFindHistoryMax, 15));
    EXPECT_FALSE(settings.Read(kSearchAutoComplete));
    EXPECT_TRUE(settings.Read(kSearchAutoComplete, true));
    EXPECT_FALSE(settings.Read(kCustomizeRemoveInvalidMRU));
    EXPECT_TRUE(settings.Read(kCustomizeRemoveInvalidMRU, true));
    EXPECT_TRUE(settings.Read(kCustomizeSystemFont));
    EXPECT_EQ(8192, settings.Read(kEditorMiscMaxColumnWidth));
    EXPECT_EQ(8421504, settings.Read(kCustomizeFoldBorderColor));
    EXPECT_EQ(6, settings.Read(kCustomizeMenuStyle));
    EXPECT_EQ(u"eng.ini", settings.Read(kCustomizeLanguage));
    EXPECT_EQ(kDefaultEditDelimiters, settings.Read(kEditorMiscEditDelimiters));
    EXPECT_EQ(u"MS Shell Dlg", settings.Read(kCustomizeGUIFont, u"MS Shell Dlg"));
    // Reading must not store the defaults it hands out, or merely looking at the settings would
    // change the file.
    EXPECT_FALSE(ini.Modified());
}

TEST_F(SettingsFile, StoredValueWinsOverEveryReadersDefault)
{
    Put(kSearchFindHistoryMax.info, u"25");
    Put(kSearchAutoComplete.info, u"1");
    EXPECT_EQ(u"25", settings.Read(kSearchFindHistoryMax));
    // The stored 25 beats both the table's 10 and the caller's 15.
    EXPECT_EQ(25, settings.ReadNumber(kSearchFindHistoryMax, 15));
    EXPECT_TRUE(settings.Read(kSearchAutoComplete, false));
}

TEST_F(SettingsFile, EmptyTextIsAValueOfItsOwn)
{
    Put(kEditorMiscEditDelimiters.info, u"");
    Put(kSearchFindHistoryMax.info, u"");
    // An empty text is returned as it is, even where the caller passes a default; only an absent
    // key brings that default in.
    EXPECT_EQ(u"", settings.Read(kEditorMiscEditDelimiters));
    EXPECT_EQ(u"", settings.Read(kSearchFindHistoryMax, u"15"));
    // As a number it is no value, so the reader's default applies.
    EXPECT_EQ(15, settings.ReadNumber(kSearchFindHistoryMax, 15));
}

struct IntegerCase {
    const SettingKey<std::int32_t>* key;
    const char16_t* stored;
    std::int32_t expected;
};

TEST_F(SettingsFile, IntegerFormsAndTheirSpecialValues)
{
    // A number out of range is handled key by key. MaxColumnWidth lifts 100 to its minimum 512 and
    // Distance lifts 0 to 1, but WrapAtColumnValue gives its default 80 for 0 and -5. MenuStyle
    // turns 1 into 6 while 9 and 0 become 2, and ASPLang turns 3 into 1. A common clamp for all
    // keys would break these rows.
    const IntegerCase cases[] = {
        {&kEditorMiscMaxColumnWidth, u"100", 512},
        {&kEditorMiscMaxColumnWidth, u"1024", 1024},
        {&kEditorMiscMaxColumnWidth, u"0x400", 1024},
        {&kEditorMiscMaxColumnWidth, u"abc", 8192},
        {&kEditorMiscMaxColumnWidth, u"", 8192},
        {&kEditorMiscWrapAtColumnValue, u"abc", 80},
        {&kEditorMiscWrapAtColumnValue, u"0", 80},
        {&kEditorMiscWrapAtColumnValue, u"-5", 80},
        {&kEditorMiscWrapAtColumnValue, u"120", 120},
        {&kEditorMiscDistance, u"0", 1},
        {&kEditorMiscDistance, u"7", 7},
        {&kEditorMiscVDistance, u"-3", 1},
        {&kEditorMiscAnnotationBarWidth, u"10", 15},
        {&kEditorMiscASPLang, u"2", 2},
        {&kEditorMiscASPLang, u"3", 1},
        {&kCustomizeMenuStyle, u"1", 6},
        {&kCustomizeMenuStyle, u"4", 4},
        {&kCustomizeMenuStyle, u"9", 2},
        {&kCustomizeMenuStyle, u"0", 2},
        {&kCustomizeFoldBorderColor, u"536870911", kColorNone},
        {&kCustomizeIndentColor1, u"0xFF", 255},
        {&kCustomizeMenuRecent, u" 12", 12},
        {&kCustomizeMenuRecent, u"12.5", 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.key->info.key) + " = " + Narrow(c.stored));
        Put(c.key->info, c.stored);
        // "0x400" is read as hexadecimal, so 1024, and a leading space is accepted. "12.5" is no
        // integer, so the default 20 applies.
        EXPECT_EQ(c.expected, settings.Read(*c.key));
    }
}

// The same text is tried on a key that is false by default and on one that is true. Where the two
// results differ, the text was no number and the default decided.
struct BoolCase {
    const char16_t* stored;
    bool whenDefaultFalse;
    bool whenDefaultTrue;
};

TEST_F(SettingsFile, BooleanIsAnyNonZeroIntegerAndElseTheDefault)
{
    // Only the number counts: 2 and -1 are true and 0x0 is false. Words are not understood, so
    // even "true" reads as false where that is the default.
    const BoolCase cases[] = {
        {u"1", true, true},     {u"0", false, false},  {u"2", true, true}, {u"-1", true, true},
        {u"0x0", false, false}, {u"yes", false, true}, {u"", false, true}, {u"true", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.stored));
        Put(kEditorMiscWordwrap.info, c.stored);
        Put(kEditorMiscAllowFolding.info, c.stored);
        EXPECT_EQ(c.whenDefaultFalse, settings.Read(kEditorMiscWordwrap));
        EXPECT_EQ(c.whenDefaultTrue, settings.Read(kEditorMiscAllowFolding));
    }
}

// A hand-edited file with garbage in every key: each reads its default, nothing throws.
TEST_F(SettingsFile, TextThatIsNoNumberReadsTheDefaultInEveryNumericKey)
{
    // Text keys are left out because "abc" is a proper value there. All the others are filled
    // before the first is read, so no read can lean on a good number elsewhere.
    for (const SettingInfo* key : AllSettingKeys())
        if (key->form != SettingForm::Text)
            Put(*key, u"abc");
    for (const SettingInfo* key : AllSettingKeys()) {
        SCOPED_TRACE(Narrow(key->key));
        if (key->form == SettingForm::Bool) {
            bool def = Settings::DefaultBool(*key);
            // The table holds untyped entries, so the loop uses the calls that take the section
            // and the default explicitly instead of the typed Read.
            EXPECT_EQ(def, settings.ReadBoolIn(key->section, *key, def));
        } else if (key->form != SettingForm::Text) {
            std::int32_t def = Settings::DefaultInteger(*key);
            EXPECT_EQ(def, settings.ReadIntegerIn(key->section, *key, def));
        }
    }
    Put(kCustomizeGUIFontSize.info, u"abc");
    Put(kCustomizeFontSize.info, u"9pt");
    EXPECT_EQ(8, settings.ReadNumber(kCustomizeGUIFontSize, 8));
    EXPECT_EQ(9, settings.ReadNumber(kCustomizeFontSize, 9));
}

struct TypedCase {
    const SettingKey<std::int32_t>* key;
    const char16_t* typed;
    const char16_t* stored;
};

TEST_F(SettingsFile, TypedEntriesAreStoredAsTheDialogStoresThem)
{
    // Typed text follows rules of its own. An emptied MaxColumnWidth box stores 4096, while
    // garbage stores the default 8192; reading an empty stored value gives 8192 as well, so typing
    // and reading cannot share one conversion. For WrapAtColumnValue an empty box, garbage and 0
    // all store 80.
    const TypedCase cases[] = {
        {&kEditorMiscMaxColumnWidth, u"100", u"512"},   {&kEditorMiscMaxColumnWidth, u"", u"4096"},
        {&kEditorMiscMaxColumnWidth, u"abc", u"8192"},  {&kEditorMiscMaxColumnWidth, u"2048", u"2048"},
        {&kEditorMiscWrapAtColumnValue, u"abc", u"80"}, {&kEditorMiscWrapAtColumnValue, u"0", u"80"},
        {&kEditorMiscWrapAtColumnValue, u"", u"80"},    {&kEditorMiscWrapAtColumnValue, u"72", u"72"},
        {&kCustomizeMenuRecent, u"abc", u"20"},         {&kCustomizeMenuRecent, u"9", u"9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.key->info.key) + " typed " + Narrow(c.typed));
        settings.WriteTyped(*c.key, c.typed);
        EXPECT_EQ(c.stored, Stored(c.key->info));
    }
    // For this key garbage stores 0, while a negative number is kept as typed.
    settings.WriteTyped(kEditorMiscAutoCompleteDelayValue, u"12a");
    EXPECT_EQ(u"0", Stored(kEditorMiscAutoCompleteDelayValue.info));
    settings.WriteTyped(kEditorMiscAutoCompleteDelayValue, u"-1");
    EXPECT_EQ(u"-1", Stored(kEditorMiscAutoCompleteDelayValue.info));
    // The infinity sign is no number but has to be stored unchanged, because ReadUndoLimit gives
    // it a meaning.
    settings.WriteTyped(kEditorMiscUndoRedoSize, u"\u221E");
    EXPECT_EQ(u"\u221E", Stored(kEditorMiscUndoRedoSize.info));
}

TEST_F(SettingsFile, WritesUseTheStoredForms)
{
    settings.Write(kEditorMiscWordwrap, true);
    settings.Write(kEditorMiscShowSpaces, false);
    settings.Write(kOptionsEditMiscDocumentmapWidth, 180);
    // The minimum is applied before storing, so the file receives 512 and not 100.
    settings.Write(kEditorMiscMaxColumnWidth, 100);
    settings.Write(kCustomizeFoldBorderColor, kColorNone);
    settings.Write(kPrintingHeaderLeft, u"$(FileName)");
    EXPECT_EQ(u"1", Stored(kEditorMiscWordwrap.info));
    EXPECT_EQ(u"0", Stored(kEditorMiscShowSpaces.info));
    EXPECT_EQ(u"180", Stored(kOptionsEditMiscDocumentmapWidth.info));
    // This width is lifted to at least 15 on reading, but 100000 passes both writing and reading
    // unchanged.
    settings.Write(kEditorMiscAnnotationBarWidth, 100000);
    EXPECT_EQ(u"100000", Stored(kEditorMiscAnnotationBarWidth.info));
    EXPECT_EQ(100000, settings.Read(kEditorMiscAnnotationBarWidth));
    EXPECT_EQ(u"512", Stored(kEditorMiscMaxColumnWidth.info));
    EXPECT_EQ(u"536870911", Stored(kCustomizeFoldBorderColor.info));
    EXPECT_EQ(u"$(FileName)", Stored(kPrintingHeaderLeft.info));
    EXPECT_EQ(180.0, settings.ReadFloat(kOptionsEditMiscDocumentmapWidth, 0.0));
    EXPECT_TRUE(ini.Modified());

    // Nothing is cached: a second reader over the same object sees the writes.
    Settings other(ini);
    EXPECT_TRUE(other.Read(kEditorMiscWordwrap));
    // Deleted through one object and missed at once by the other, which then reads the default
    // false.
    settings.Delete(kEditorMiscWordwrap.info);
    EXPECT_FALSE(other.Exists(kEditorMiscWordwrap.info));
    EXPECT_FALSE(other.Read(kEditorMiscWordwrap));
}

struct LineBreakCase {
    const char16_t* win;
    const char16_t* unix;
    const char16_t* mac;
    TSysTextType expected;
};

// A value that is no number reads as the key's default (Unix true, Mac false).
TEST_F(SettingsFile, MacIsTestedBeforeUnixAndNeitherMeansWindows)
{
    // When several keys are true, Mac wins over Unix and Unix over Windows: 0, 1, 1 gives Mac and
    // 1, 1, 0 gives Unix. The Windows key decides nothing, as 0, 0, 0 and 1, 0, 0 both give
    // Windows.
    const LineBreakCase cases[] = {
        {u"0", u"1", u"1", sttMac},     {u"0", u"1", u"0", sttUnix},   {u"1", u"0", u"0", sttWindows},
        {u"0", u"0", u"0", sttWindows}, {u"1", u"abc", u"x", sttUnix}, {u"1", u"1", u"0", sttUnix},
    };
    for (const auto& c : cases) {
        Put(kEditorMiscTypeWin.info, c.win);
        Put(kEditorMiscTypeUnix.info, c.unix);
        Put(kEditorMiscTypeMac.info, c.mac);
        EXPECT_EQ(c.expected, settings.ReadLineBreak(LineBreakSetting::NewDocuments));
        // Opened files have three keys of their own, so changing those for new documents must not
        // move this answer.
        EXPECT_EQ(sttUnix, settings.ReadLineBreak(LineBreakSetting::OpenedFiles)) << "its keys are absent";
    }
}

// A file without the keys gives this platform's breaks, LF, to new documents and to files
// that have no break of their own; new documents get no byte-order mark.
TEST_F(SettingsFile, AbsentKeysMeanLfBreaksAndNoMark)
{
    EXPECT_EQ(sttUnix, settings.ReadLineBreak(LineBreakSetting::NewDocuments));
    EXPECT_EQ(sttUnix, settings.ReadLineBreak(LineBreakSetting::OpenedFiles));
    EXPECT_FALSE(settings.Read(kEditorMiscDefaultEncodingBOM));
    Put(kEditorMiscTypeWin.info, u"1");
    EXPECT_EQ(sttUnix, settings.ReadLineBreak(LineBreakSetting::NewDocuments)) << "Unix is tested first";
    // The Unix key is true by default and tested before Windows, so it has to be stored as 0
    // before Windows can be the result.
    Put(kEditorMiscTypeUnix.info, u"0");
    EXPECT_EQ(sttWindows, settings.ReadLineBreak(LineBreakSetting::NewDocuments));
}

TEST_F(SettingsFile, LineBreakIsWrittenAsExactlyOneTrueKey)
{
    settings.WriteLineBreak(LineBreakSetting::NewDocuments, sttMac);
    // The second write has to clear the Mac key set by the first; left at 1 it would still win, as
    // Mac is tested before Unix.
    settings.WriteLineBreak(LineBreakSetting::NewDocuments, sttUnix);
    EXPECT_EQ(u"0", Stored(kEditorMiscTypeWin.info));
    EXPECT_EQ(u"1", Stored(kEditorMiscTypeUnix.info));
    EXPECT_EQ(u"0", Stored(kEditorMiscTypeMac.info));
    EXPECT_EQ(u"<absent>", Stored(kEditorMiscOpenTypeUnix.info));

    // The keys cannot say that breaks are mixed, so sttMixedMac is stored, and read back, as plain
    // Mac.
    settings.WriteLineBreak(LineBreakSetting::OpenedFiles, sttMixedMac);
    EXPECT_EQ(sttMac, settings.ReadLineBreak(LineBreakSetting::OpenedFiles));
    EXPECT_EQ(sttUnix, settings.ReadLineBreak(LineBreakSetting::NewDocuments));
}

TEST_F(SettingsFile, ChoosingOneOfCoupledKeysWritesTheOtherFalse)
{
    settings.Write(kEditorMiscFold1, true);
    // Writing true to one key of a pair writes 0 to the other, so the last choice wins.
    settings.Write(kEditorMiscFold2, true);
    EXPECT_EQ(u"0", Stored(kEditorMiscFold1.info));
    EXPECT_EQ(u"1", Stored(kEditorMiscFold2.info));
    // Writing false leaves the partner alone. Fold1 stays 0, so both can be off together.
    settings.Write(kEditorMiscFold2, false);
    EXPECT_EQ(u"0", Stored(kEditorMiscFold1.info));

    settings.Write(kEditorMiscNotepadCursor, true);
    settings.Write(kEditorMiscKeepTrailing, true);
    EXPECT_FALSE(settings.Read(kEditorMiscNotepadCursor));
    settings.Write(kCustomizeCloseToMinimized, true);
    EXPECT_EQ(u"0", Stored(kCustomizeCloseToTray.info));
    settings.Write(kEditorMiscWrapAtColumn, true);
    EXPECT_EQ(u"0", Stored(kEditorMiscWrapAtRightMargin.info));
    // A key outside any group touches nothing else.
    settings.Write(kEditorMiscFold2, true);
    // Fold3 is not coupled to Fold2, which therefore keeps its 1.
    settings.Write(kEditorMiscFold3, true);
    EXPECT_EQ(u"1", Stored(kEditorMiscFold2.info));
    // A key built from a copy of its table entry, as a dialog row builds it, is coupled too.
    settings.Write(SettingKey<bool>{kEditorMiscFold1.info}, true);
    // The temporary key has its own copy of the SettingInfo, so the coupling must go by what the
    // entry holds and not by its address.
    EXPECT_EQ(u"0", Stored(kEditorMiscFold2.info));
}

struct ScaleCase {
    std::int32_t value;
    int pixelsPerInch;
    std::int32_t scaled;
};

TEST(SettingsScale, SizesScaleWithTheMonitorAndRoundHalvesToEven)
{
    // At 144 DPI 1 becomes 1.5 and 3 becomes 4.5; halves go to the even neighbour, so 2 and 4, and
    // -4.5 gives -4. At 120 DPI 5 becomes 6.25 and 7 becomes 8.75, which round to 6 and 9. A DPI
    // of 0 or less leaves the value as it is.
    const ScaleCase from96[] = {
        {800, 144, 1200}, {800, 96, 800}, {1, 144, 2},   {3, 144, 4},    {5, 120, 6},
        {7, 120, 9},      {-3, 144, -4},  {800, 0, 800}, {800, -1, 800},
    };
    for (const auto& c : from96)
        EXPECT_EQ(c.scaled, ScaleFrom96(c.value, c.pixelsPerInch)) << c.value << " at " << c.pixelsPerInch;
    // The way back: 1201 * 96 / 144 is 800.67, so 801, and 3 and 5 at 192 DPI are 1.5 and 2.5,
    // both rounded to 2. A DPI of 0 would be a division by zero, so the value is returned
    // unscaled.
    const ScaleCase to96[] = {{1200, 144, 800}, {1201, 144, 801}, {3, 192, 2}, {5, 192, 2}, {1000, 0, 1000}};
    for (const auto& c : to96)
        EXPECT_EQ(c.scaled, ScaleTo96(c.value, c.pixelsPerInch)) << c.value << " at " << c.pixelsPerInch;
    // Doubled, the largest value no longer fits into 32 bits, so the result stays at the maximum
    // instead of wrapping round to a negative size.
    EXPECT_EQ(std::numeric_limits<std::int32_t>::max(),
              ScaleFrom96(std::numeric_limits<std::int32_t>::max(), 192));
}

TEST_F(SettingsFile, WindowSizeReadsInPixelsAndWritesBackIn96DpiUnits)
{
    Put(kWindowOptionsWidth.info, u"800");
    // The file holds units of 96 DPI: 800 * 144 / 96 gives 1200 pixels. Writing 1200 at the same
    // DPI has to give 800 again, or the stored size would drift from save to save.
    EXPECT_EQ(1200, settings.ReadPixels(kWindowOptionsWidth, 144, 600));
    settings.WritePixels(kWindowOptionsWidth, 1200, 144);
    EXPECT_EQ(u"800", Stored(kWindowOptionsWidth.info));
    // Absent: the reader's design size, scaled too.
    EXPECT_EQ(900, settings.ReadPixels(kWindowOptionsHeight, 144, 600));
}

TEST_F(SettingsFile, CodePageZeroIsTheSystemAnsiPage)
{
    EXPECT_EQ(SystemAnsiCodePage(), settings.ReadCodePage(kEditorMiscDefaultEncoding));
    Put(kEditorMiscDefaultEncoding.info, u"0");
    EXPECT_EQ(SystemAnsiCodePage(), settings.ReadCodePage(kEditorMiscDefaultEncoding));
    Put(kEditorMiscDefaultEncoding.info, u"65001");
    EXPECT_EQ(65001, settings.ReadCodePage(kEditorMiscDefaultEncoding));
    // Plain Read returns the 0 as it is; only ReadCodePage turns it into the system's page.
    EXPECT_EQ(0, settings.Read(kEditorMiscDefaultOpenEncoding));
}

TEST_F(SettingsFile, UndoLimitTakesInfinityAndLeavesTheLimitForAnEmptyValue)
{
    EXPECT_EQ(100, settings.ReadUndoLimit());
    Put(kEditorMiscUndoRedoSize.info, u"\u221E");
    // An unlimited undo list is expressed as the largest 32-bit number, so callers can go on
    // comparing plain integers.
    EXPECT_EQ(std::numeric_limits<std::int32_t>::max(), settings.ReadUndoLimit());
    Put(kEditorMiscUndoRedoSize.info, u"500");
    EXPECT_EQ(500, settings.ReadUndoLimit());
    Put(kEditorMiscUndoRedoSize.info, u"lots");
    EXPECT_EQ(100, settings.ReadUndoLimit());
    Put(kEditorMiscUndoRedoSize.info, u"");
    // Empty text is told apart from garbage: "lots" gives the default 100, while an empty value
    // gives no number at all and leaves the caller's limit as it was.
    EXPECT_EQ(std::nullopt, settings.ReadUndoLimit());
}

TEST(SettingsKeys, OfferedValuesSplitTheList)
{
    // The table keeps the offered values as one text. Looking at the count and both ends shows
    // that no item is lost or left unsplit. A key that offers nothing gives an empty list, not a
    // list with one empty item.
    auto values = OfferedValues(kSearchFindHistoryMax.info);
    ASSERT_EQ(9u, values.size());
    EXPECT_EQ(u"10", values.front());
    EXPECT_EQ(u"100", values.back());
    EXPECT_TRUE(OfferedValues(kEditorMiscWordwrap.info).empty());
}

} // namespace

namespace {

// The settings file the program ships leaves full encoding detection off, as the key's
// default is: with it on, nearly every 8-bit file would stop at a question.
TEST(ShippedSettings, FullEncodingDetectionIsOff)
{
    const std::string path = std::string(ZELVO_PROGRAM_DATA) + "/Zelvo.ini";
    // The path is widened char by char, which names the right file only while it is plain ASCII.
    TMemIniFileW ini(std::u16string(path.begin(), path.end()));
    const Settings settings(ini);
    EXPECT_FALSE(settings.Read(kEditorMiscDetectAll));
    EXPECT_TRUE(settings.Read(kEditorMiscDetectUTF8));
}

} // namespace

// JSON pretty print and minify: the text each makes (strings kept whole, escapes honoured,
// unbalanced and bare input), the commands over the selection with their one undo step, and
// generated valid JSON read back by an independent parser, down to 10,000 levels.
#include "TextToolsMemo.h"

#include "MessageDriver.h"

#include "commands/JsonFormat.h"
#include "platform/Utf8.h"
#include "textbuf/LineBreaks.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using zelvo::FormatJSON;
using zelvo::MinifyJSON;

using zelvo::fuzz::Narrow;

// Lines joined by CR LF, as the pretty printer writes them.
std::u16string Lines(std::initializer_list<std::u16string_view> lines)
{
    std::u16string text;
    for (const std::u16string_view line : lines)
        text += (text.empty() ? u"" : u"\r\n") + std::u16string(line);
    return text;
}

TEST(JsonFormat, PrettyPrintPutsMembersOnLinesOfTheirOwn)
{
    const std::u16string pretty = FormatJSON(u"{\"a\":1,\"b\":[1,2]}");
    EXPECT_EQ(Narrow(Lines({u"{", u"\t\"a\": 1,", u"\t\"b\": [", u"\t\t1,", u"\t\t2", u"\t]", u"}"})),
              Narrow(pretty));
    EXPECT_EQ(u"{\"a\":1,\"b\":[1,2]}", MinifyJSON(pretty));
}

struct ConversionCase {
    const char* name;
    std::u16string_view input;
    std::u16string_view pretty;
    std::u16string_view minified;
};

TEST(JsonFormat, ConversionCases)
{
    const ConversionCase cases[] = {
        {"string with separators keeps them", u"{ \"k\" : \"a, b: {c} [d] \" }",
         u"{\r\n\t\"k\": \"a, b: {c} [d] \"\r\n}", u"{\"k\":\"a, b: {c} [d] \"}"},
        {"string ending in an escaped backslash ends at its quote", u"[\"a\\\\\" , 1]",
         u"[\r\n\t\"a\\\\\",\r\n\t1\r\n]", u"[\"a\\\\\",1]"},
        // An escaped quotation mark after an escaped backslash does not end the string, so the
        // spaces after it stay.
        {"escaped backslash then escaped quote", u"[\"a\\\\\\\" , b\" , 2]",
         u"[\r\n\t\"a\\\\\\\" , b\",\r\n\t2\r\n]", u"[\"a\\\\\\\" , b\",2]"},
        {"escaped quote inside a string", u"{\"q\": \"say \\\"hi, there\\\"\"}",
         u"{\r\n\t\"q\": \"say \\\"hi, there\\\"\"\r\n}", u"{\"q\":\"say \\\"hi, there\\\"\"}"},
        {"bare number", u"  42 \r\n", u"42", u"42"},
        {"white space of every kind outside strings", u"\t[\u00A01,\r\n 2 ]\n", u"[\r\n\t1,\r\n\t2\r\n]",
         u"[1,2]"},
        {"no-break space inside a string stays", u"[\"a\u00A0b\"]", u"[\r\n\t\"a\u00A0b\"\r\n]",
         u"[\"a\u00A0b\"]"},
        {"empty object and array", u"{\"o\":{},\"a\":[]}",
         u"{\r\n\t\"o\": {\r\n\t\t\r\n\t},\r\n\t\"a\": [\r\n\t\t\r\n\t]\r\n}", u"{\"o\":{},\"a\":[]}"},
        {"extra closing braces leave later lines unindented", u"}},[1,{\"a\":2}]",
         u"\r\n}\r\n},\r\n[\r\n1,\r\n{\r\n\"a\": 2\r\n}\r\n]", u"}},[1,{\"a\":2}]"},
        // The trim after minifying takes the open string's trailing space too.
        {"unterminated string runs to the end", u"{\"a\": \"b, c ", u"{\r\n\t\"a\": \"b, c",
         u"{\"a\":\"b, c "},
        {"a final backslash in an open string", u"[\"a\\", u"[\r\n\t\"a\\", u"[\"a\\"},
        {"empty and blank text", u" \t\r\n", u"", u""},
    };
    for (const ConversionCase& c : cases) {
        EXPECT_EQ(Narrow(std::u16string(c.pretty)), Narrow(FormatJSON(c.input))) << c.name;
        EXPECT_EQ(Narrow(std::u16string(c.minified)), Narrow(MinifyJSON(c.input))) << c.name;
        EXPECT_LE(MinifyJSON(c.input).size(), c.input.size()) << c.name;
    }
}

// What the pretty printer tells of its text is what counting and measuring the text find;
// a string holding a control character (a raw break among them) leaves it to be counted.
TEST(JsonFormat, ToldLinesAreTheTextsOwn)
{
    const std::u16string_view inputs[] = {
        u"{\"a\":1,\"b\":[1,2]}",
        u"[\"a\\\\\" , 1]",
        u"  42 \r\n",
        u" \t\r\n",
        u"}},[1,{\"a\":2}]",
        u"{\"o\":{},\"a\":[]}",
        u"{\"a\": \"b, c ",
        u"[\"a\\",
        u"[\"a\tb\", 1]",
        u"[\"line\nbreak\", \"cr\rtoo\"]",
        u"[\"escaped\\\nbreak\", 2]",
        u"[{\"long\":\"0123456789012345678901234567890123456789\"}, [[[[1]]]]]",
    };
    for (const std::u16string_view input : inputs) {
        SCOPED_TRACE(Narrow(std::u16string(input)));
        zelvo::FormattedLines told;
        const std::u16string out = FormatJSON(input, &told);
        EXPECT_EQ(Narrow(FormatJSON(input)), Narrow(out));
        bool control = false;
        for (const char16_t c : input)
            control = control || (c < u' ' && c != u'\t' && c != u'\r' && c != u'\n');
        std::size_t longest = 0, start = 0;
        for (std::size_t at = 0; at <= out.size(); ++at)
            if (at == out.size() || out[at] == u'\r' || out[at] == u'\n') {
                longest = std::max(longest, at - start);
                start = at + 1;
            }
        const zelvo::LineBreakCount counted = zelvo::CountLineBreaks(out);
        if (!told.Known) {
            // Only a string's own control character leaves it unknown.
            EXPECT_NE(out.find_first_of(u"\t\r\n", 0), std::u16string::npos);
            continue;
        }
        EXPECT_FALSE(control);
        EXPECT_EQ(counted.breaks, told.Breaks);
        EXPECT_EQ(counted.tab, told.Tab);
        EXPECT_EQ(longest, told.Longest);
    }
    zelvo::FormattedLines told;
    FormatJSON(u"[\"line\nbreak\"]", &told);
    EXPECT_FALSE(told.Known);
}

// --- the commands on the selection ---------------------------------------------------------

class JsonCommands : public TextToolsMemo {};

// Pictures write the brackets of JSON as "\[" and "\]": bare ones mark the selection.
TEST_F(JsonCommands, PrettyPrintAndMinifyTheSelectionAsOneStep)
{
    Load(u"x = [{\"a\":1,\"b\":\\[1,2\\]}] ;|");
    memo->acnJSONPrettyPrint(false);
    const std::string pretty = "x = {\n\t\"a\": 1,\n\t\"b\": [\n\t\t1,\n\t\t2\n\t]\n} ;";
    EXPECT_EQ(pretty, Text());
    EXPECT_EQ(1, Records());
    memo->Undo();
    EXPECT_EQ("x = {\"a\":1,\"b\":[1,2]} ;", Text());
    memo->Redo();
    EXPECT_EQ(pretty, Text());

    memo->SetSelection2(4, 0, 1, 6, false, false);
    memo->acnJSONMinify(false);
    EXPECT_EQ("x = {\"a\":1,\"b\":[1,2]} ;", Text());
    EXPECT_EQ(2, Records());
}

TEST_F(JsonCommands, WithoutSelectionTheWholeTextOrNothing)
{
    for (const bool all : {false, true}) {
        Load(u"\\[1,\n 2\\]|");
        memo->acnJSONMinify(all);
        EXPECT_EQ(all ? "[1,2]" : "[1,\n 2]", Text()) << all;
        EXPECT_EQ(all ? 1 : 0, Records()) << all;
        Load(u"|{\"a\":1}");
        memo->GetInternalUndoList()->Clear();
        memo->acnJSONPrettyPrint(all);
        EXPECT_EQ(all ? "{\n\t\"a\": 1\n}" : "{\"a\":1}", Text()) << all;
        memo->GetInternalUndoList()->Clear();
    }
}

// JSON on one line longer than the forced width is cut into rows; pretty printed, no line needs
// the cut any more and every row is a whole line, as a load of the result would leave it (it
// was laid out again under forced wrap before). Undo and redo bring each layout back with
// its text.
TEST_F(JsonCommands, PrettyPrintOfALineCutByForcedWrapLeavesWholeLines)
{
    memo->SetForcewrapLength(150);
    std::u16string json = u"[";
    for (int n = 0; n < 30; ++n)
        json += std::u16string(n > 0 ? u"," : u"") + u"{\"id\": " +
                std::u16string(1, static_cast<char16_t>(u'0' + n % 10)) + u", \"on\": true}";
    json += u"]";
    Load(u"|");
    memo->InsertText(json);
    memo->GetInternalUndoList()->Clear();
    const auto& layout = memo->TextHostState();
    auto wholeLines = [&] {
        for (int row = 1; row < memo->Lines()->Count(); ++row)
            if (memo->Lines()->GetWrapped(row))
                return false;
        return true;
    };
    ASSERT_GT(json.size(), 150u);
    ASSERT_TRUE(layout.FForceWrap);
    ASSERT_FALSE(wholeLines());

    memo->acnJSONPrettyPrint(true);
    std::u16string pretty;
    std::size_t longest = 0, lineStart = 0;
    for (const char16_t c : FormatJSON(json)) {
        if (c == u'\r')
            continue;
        if (c == u'\n')
            lineStart = pretty.size() + 1;
        pretty += c;
        longest = std::max(longest, pretty.size() - lineStart);
    }
    EXPECT_EQ(Narrow(memo->MemoTextLF()), Narrow(pretty));
    EXPECT_FALSE(layout.FForceWrap);
    EXPECT_TRUE(wholeLines());
    EXPECT_EQ(layout.FMaxLength, static_cast<int>(longest) + 100); // a load's slack

    for (int cycle = 0; cycle < 2; ++cycle) {
        memo->Undo();
        EXPECT_EQ(Narrow(memo->MemoTextLF()), Narrow(json)) << cycle;
        EXPECT_TRUE(layout.FForceWrap) << cycle;
        EXPECT_FALSE(wholeLines()) << cycle;
        memo->Redo();
        EXPECT_EQ(Narrow(memo->MemoTextLF()), Narrow(pretty)) << cycle;
        EXPECT_FALSE(layout.FForceWrap) << cycle;
        EXPECT_TRUE(wholeLines()) << cycle;
    }
}

// Thousands of lines go in as the pretty printer wrote them, each row reading its line there,
// between text kept before and after the selection; undo and redo give each text back. In a
// document that turns typed TABs into spaces the indentation becomes spaces, as before.
TEST_F(JsonCommands, PrettyPrintOfThousandsOfLinesUndoesAndRedoes)
{
    // One item a line: no line is near the forced width.
    std::u16string json = u"[";
    for (int n = 0; n < 800; ++n)
        json += std::u16string(n > 0 ? u",\n" : u"\n") + u"{\"id\":" +
                std::u16string(1, char16_t(u'0' + n % 10)) + u",\"on\":[true]}";
    json += u"\n]";
    for (const bool preserveTabs : {true, false}) {
        SCOPED_TRACE(preserveTabs);
        std::u16string pretty;
        bool lineStart = true;
        for (const char16_t c : FormatJSON(json)) {
            if (c == u'\r')
                continue;
            if (c == u'\t' && lineStart && !preserveTabs)
                pretty += u"    ";
            else
                pretty += c;
            lineStart = c == u'\n' || (lineStart && c == u'\t');
        }
        Load(u"|");
        memo->SetTabSize(4);
        memo->Options().FPreserveTab = preserveTabs;
        memo->InsertText(u"x = " + json + u" ;");
        memo->GetInternalUndoList()->Clear();
        memo->SetSelection2(4, 0, 1, 801, false, false);
        memo->acnJSONPrettyPrint(false);
        const std::string before = zelvo::Utf16ToUtf8(u"x = " + json + u" ;"),
                          after = zelvo::Utf16ToUtf8(u"x = " + pretty + u" ;");
        EXPECT_EQ(after, Text());
        EXPECT_EQ(1, Records());
        for (int cycle = 0; cycle < 2; ++cycle) {
            memo->Undo();
            EXPECT_EQ(before, Text()) << cycle;
            memo->Redo();
            EXPECT_EQ(after, Text()) << cycle;
        }
    }
}

// Pretty printed JSON of megabytes, as a file of many records is, reads as the pretty printer
// wrote it, also when its text fills more than one piece of the room its rows name it in, and
// with a char past U+00FF in it; undo and redo give each text back. Word wrap lays the same
// text out.
TEST_F(JsonCommands, PrettyPrintOfMegabytesReadsAsThePrettyPrinterWroteIt)
{
    std::u16string json = u"[";
    for (int n = 0; n < 45'000; ++n)
        json += std::u16string(n > 0 ? u"," : u"") + u"{\"id\":" + zelvo::Utf8ToUtf16(std::to_string(n)) +
                u",\"name\":\"item\",\"tags\":[\"a\",\"b\"],\"v\":[1,{\"x\":null}]}";
    json += u"]";
    for (const bool wide : {false, true}) {
        for (const bool wrap : {false, !wide}) {
            SCOPED_TRACE(std::string(wide ? "wide" : "narrow") + (wrap ? ", wrapped" : ""));
            std::u16string text = json;
            if (wide)
                text.replace(text.size() / 2, 1, u"\"\u0416\"");
            std::u16string pretty;
            for (const char16_t c : FormatJSON(text))
                if (c != u'\r')
                    pretty += c;
            ASSERT_GT(pretty.size(), std::size_t{9} << 19);
            Recreate();
            Load(u"|");
            memo->SetWordWrap(wrap);
            memo->InsertText(text);
            memo->GetInternalUndoList()->Clear();
            memo->acnJSONPrettyPrint(true);
            EXPECT_TRUE(Narrow(memo->MemoTextLF()) == Narrow(pretty));
            EXPECT_EQ(1, Records());
            for (int cycle = 0; cycle < 2; ++cycle) {
                memo->Undo();
                EXPECT_TRUE(memo->MemoTextLF() == text) << cycle;
                memo->Redo();
                EXPECT_TRUE(Narrow(memo->MemoTextLF()) == Narrow(pretty)) << cycle;
            }
            EXPECT_EQ("", memo->Lines()->CheckInvariants());
        }
    }
}

// Lines already where the pretty printer puts them take their new text where they stand,
// each row keeping its marks.
TEST_F(JsonCommands, PrettyPrintOfAsManyLinesKeepsTheirMarks)
{
    Load(u"|\\[\n1,\n2\n\\]");
    memo->SetBookmark(2, 3);
    memo->acnJSONPrettyPrint(true);
    EXPECT_EQ("[\n\t1,\n\t2\n]", Text());
    EXPECT_EQ(3, memo->Lines()->ReadLineAttribute(2).Bookmark);
}

// Rows the pretty printer's lines go into are not measured again, but the rows at either end
// hold text from before and after the selection, and a line of the JSON may itself be longer
// than the forced width: either turns forced wrap on and cuts that row, as a paste of the same
// text would.
TEST_F(JsonCommands, PrettyPrintCutsALongRowAtEitherEndOrInTheMiddle)
{
    const std::u16string x200(200, u'x');
    // Lines of ten brackets, 160 deep: the innermost line is 161 chars once indented.
    std::u16string deep;
    for (int n = 0; n < 16; ++n)
        deep += u"[[[[[[[[[[\r\n";
    deep += u"1";
    for (int n = 0; n < 16; ++n)
        deep += u"\r\n]]]]]]]]]]";
    const struct {
        const char* name;
        std::u16string before, json, after;
    } cases[] = {
        {"nothing long", u"v = ", u"[1,{\"k\":\"y\"},3]", u" ;"},
        {"raw break in a string", u"v = ", u"[1,{\"k\":\"a\nb\"},3]", u" ;"},
        {"long text before", x200 + u" = ", u"[1,{\"k\":1},3]", u" ;"},
        {"long text after", u"v = ", u"[1,{\"k\":1},3]", u" ;" + x200},
        {"long line in the middle", u"v = ", u"[1,{\"k\":\"" + x200 + u"\"},3]", u" ;"},
        // Only the result has a line too long.
        {"a middle line grown past the width", u"v = ", deep, u" ;"},
    };
    const auto hasLongLine = [](std::u16string_view text) {
        std::size_t start = 0;
        for (std::size_t at = 0; at <= text.size(); ++at)
            if (at == text.size() || text[at] == u'\r' || text[at] == u'\n') {
                if (at - start > 150)
                    return true;
                start = at + 1;
            }
        return false;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Forced wrap, once on, stays on over a new text: each case in a fresh editor.
        Recreate();
        Load(u"|");
        memo->SetForcewrapLength(150);
        // The JSON alone selected, its ends where typing left the caret (under forced wrap a
        // long text before it moves its start to a later row).
        memo->InsertText(c.before);
        const int startX = memo->CurX(), startY = memo->CurY();
        memo->InsertText(c.json);
        const int endX = memo->CurX(), endY = memo->CurY();
        memo->InsertText(c.after);
        memo->GetInternalUndoList()->Clear();
        const auto& layout = memo->TextHostState();
        ASSERT_EQ(hasLongLine(c.before + c.json + c.after), layout.FForceWrap);
        memo->SetSelection2(startX, startY, endX, endY, false, false);
        memo->acnJSONPrettyPrint(false);
        std::u16string expected;
        for (const char16_t ch : c.before + FormatJSON(c.json) + c.after)
            if (ch != u'\r')
                expected += ch;
        EXPECT_EQ(Narrow(expected), Narrow(memo->MemoTextLF()));
        int longRows = 0, wrapped = 0;
        for (int row = 0; row < memo->Lines()->Count(); ++row) {
            longRows += memo->Lines()->GetLineLength(row) > 150 ? 1 : 0;
            wrapped += row > 0 && memo->Lines()->GetWrapped(row) ? 1 : 0;
        }
        EXPECT_EQ(0, longRows);
        EXPECT_EQ(hasLongLine(expected), layout.FForceWrap);
        EXPECT_EQ(hasLongLine(expected), wrapped > 0);
        memo->Undo();
        memo->Redo();
        EXPECT_EQ(Narrow(expected), Narrow(memo->MemoTextLF()));
    }
}

TEST_F(JsonCommands, ReadOnlyDocumentStaysAsItIs)
{
    Load(u"\\[1, 2\\]|");
    memo->SetReadOnly(true);
    memo->acnJSONMinify(true);
    memo->acnJSONPrettyPrint(true);
    EXPECT_EQ("[1, 2]", Text());
    EXPECT_EQ(0, Records());
}

// --- generated valid JSON against an independent parser -------------------------------------

// Valid JSON text with random white space (JSON's own four kinds), strings holding escapes,
// separators and non-ASCII characters, and nesting up to MaxDepth; built without recursion.
class JsonGenerator {
public:
    explicit JsonGenerator(unsigned seed) : rng_(seed) {}

    std::u16string Make(int MaxDepth, int MaxItems)
    {
        std::u16string out;
        open_.clear();
        Blank(out);
        Value(out, MaxDepth, MaxItems);
        while (!open_.empty()) {
            Open& top = open_.back();
            Blank(out);
            if (top.left == 0) {
                out += top.object ? u'}' : u']';
                open_.pop_back();
                continue;
            }
            --top.left;
            if (!top.first)
                out += u',';
            top.first = false;
            Blank(out);
            if (top.object) {
                String(out);
                Blank(out);
                out += u':';
                Blank(out);
            }
            Value(out, MaxDepth, MaxItems); // may open a container: top is not used after this
        }
        Blank(out);
        return out;
    }

    // One array inside the other Depth times, a value at the bottom.
    static std::u16string Nested(int Depth)
    {
        std::u16string out;
        for (int i = 0; i < Depth; ++i)
            out += i % 2 ? u"{\"k\" : " : u"[ 1, ";
        out += u"\"deep, {down} here\"";
        for (int i = Depth - 1; i >= 0; --i)
            out += i % 2 ? u" }" : u"\n]";
        return out;
    }

private:
    struct Open {
        bool object;
        int left;
        bool first;
    };

    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

    void Blank(std::u16string& out)
    {
        static constexpr char16_t kBlanks[] = {u' ', u'\t', u'\r', u'\n'};
        for (int n = Pick(3) == 0 ? 1 + Pick(3) : 0; n > 0; --n)
            out += kBlanks[Pick(4)];
    }

    void String(std::u16string& out)
    {
        static constexpr std::u16string_view kPieces[] = {
            u"a",   u"Z",       u" ",       u"  ",     u",",      u":",      u"{",
            u"}",   u"[",       u"]",       u"\\\\",   u"\\\"",   u"\\n",    u"\\t",
            u"\\/", u"\\u00e9", u"\\u20AC", u"\u00e9", u"\u4e2d", u"\u00A0", u"\\\\\\\""};
        out += u'"';
        for (int n = Pick(6); n > 0; --n)
            out += kPieces[Pick(static_cast<int>(std::size(kPieces)))];
        out += u'"';
    }

    void Value(std::u16string& out, int MaxDepth, int MaxItems)
    {
        static constexpr std::u16string_view kAtoms[] = {u"0",     u"-12.5e3", u"7.25",  u"1E-2", u"-17",
                                                         u"31415", u"true",    u"false", u"null"};
        const bool deeper = static_cast<int>(open_.size()) < MaxDepth;
        const int kind = Pick(deeper ? 4 : 2);
        if (kind == 0)
            String(out);
        else if (kind == 1)
            out += kAtoms[Pick(static_cast<int>(std::size(kAtoms)))];
        else {
            const bool object = kind == 2;
            out += object ? u'{' : u'[';
            open_.push_back({object, Pick(MaxItems + 1), true});
        }
    }

    std::mt19937 rng_;
    std::vector<Open> open_;
};

nlohmann::json Parse(const std::u16string& text)
{
    return nlohmann::json::parse(zelvo::Utf16ToUtf8(text));
}

TEST(JsonFormatProperty, GeneratedJsonReadsTheSameAfterEitherConversion)
{
    for (unsigned seed = 1; seed <= 400; ++seed) {
        JsonGenerator generator(seed);
        const std::u16string x = generator.Make(1 + static_cast<int>(seed % 7), 4);
        SCOPED_TRACE("seed " + std::to_string(seed) + ": " + zelvo::Utf16ToUtf8(x));
        const nlohmann::json original = Parse(x); // the generator's own check
        const std::u16string pretty = FormatJSON(x);
        const std::u16string minified = MinifyJSON(x);
        EXPECT_EQ(original, Parse(pretty));
        EXPECT_EQ(original, Parse(minified));
        EXPECT_EQ(minified, MinifyJSON(pretty));
        EXPECT_EQ(pretty, FormatJSON(minified));
    }
}

TEST(JsonFormatProperty, TenThousandLevelsDeep)
{
    constexpr int kDepth = 10000;
    const std::u16string x = JsonGenerator::Nested(kDepth);
    const std::u16string pretty = FormatJSON(x);
    const std::u16string minified = MinifyJSON(x);
    EXPECT_EQ(minified, MinifyJSON(pretty));
    // The innermost value sits kDepth TABs deep, and the last line closes at the left edge.
    const std::u16string innermost =
        u"\r\n" + std::u16string(kDepth, u'\t') + u"\"k\": \"deep, {down} here\"\r\n";
    EXPECT_NE(std::u16string::npos, pretty.find(innermost));
    EXPECT_EQ(u"\r\n]", pretty.substr(pretty.size() - 3));
    // The parser's values are compared by walking them with a list rather than by recursion.
    std::vector<std::pair<const nlohmann::json*, const nlohmann::json*>> pending;
    const nlohmann::json a = Parse(x), b = Parse(pretty), c = Parse(minified);
    for (const nlohmann::json* other : {&b, &c}) {
        pending.push_back({&a, other});
        int depth = 0;
        while (!pending.empty()) {
            const auto [left, right] = pending.back();
            pending.pop_back();
            ASSERT_EQ(left->type(), right->type());
            ASSERT_EQ(left->size(), right->size());
            if (left->is_structured()) {
                ++depth;
                for (auto it = left->begin(); it != left->end(); ++it)
                    pending.push_back({&*it, left->is_object()
                                                 ? &right->at(it.key())
                                                 : &(*right)[static_cast<size_t>(it - left->begin())]});
            } else {
                ASSERT_EQ(*left, *right);
            }
        }
        EXPECT_EQ(kDepth, depth);
    }
}

} // namespace

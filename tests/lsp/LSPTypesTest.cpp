/*
 * Pins down how the LSP records become JSON, as text or as a tree, and how they are filled from it
 * again. The tests take three routes to the same rules: the TSerializer functions, the change
 * event's own members, and LSPWrite or LSPRead with an explicit writer or reader. Fields such as
 * data and command.arguments hold JSON as plain text, and much of the checking follows that text
 * through each route. Each test builds its own records, so the tests can run in any order.
 */
#include "lsp/LSPTypes.h"

#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Comparing parsed trees leaves key order and blanks out of the comparison. Malformed output makes
// parse throw, which fails the calling test as well.
nlohmann::json Parsed(const std::u16string& text)
{
    return nlohmann::json::parse(zelvo::Utf16ToUtf8(text));
}

// A change event is the one object type with the instance operations; the records go through
// the generic functions.
TLSPTextDocumentContentChangeEvent Change(std::uint32_t fromLine, std::uint32_t toLine,
                                          const std::u16string& text)
{
    // Both character fields and rangeLength stay at their default of 0, so they are the ones that
    // vanish when defaults are left out.
    TLSPTextDocumentContentChangeEvent change;
    change.range.start.line = fromLine;
    change.range.end.line = toLine;
    change.text = text;
    return change;
}

TEST(LSPTypes, DefaultsAreLeftOutOnlyWhenAskedAndNestedRecordsAlwaysWritten)
{
    EXPECT_EQ(TSerializer::RecordAsJSON(TLSPPosition{}, TJsonFormatting::None),
              u"{\"character\":0,\"line\":0}");
    TLSPJsonWriter ignoring(true, true);
    LSPWrite(ignoring, TLSPPosition{});
    // An empty object and a null value compare unequal, so this also shows that a record without
    // written fields is still an object.
    EXPECT_EQ(ignoring.Object(), nlohmann::json::object());

    const TLSPTextDocumentContentChangeEvent change = Change(2, 3, u"x\r\n");
    EXPECT_EQ(
        Parsed(change.AsJSON(false, TJsonFormatting::None)),
        nlohmann::json::parse(R"({"range":{"start":{"line":2,"character":0},"end":{"line":3,"character":0}},
                                        "rangeLength":0,"text":"x\r\n"})"));
    EXPECT_EQ(Parsed(change.AsJSON(true, TJsonFormatting::None)),
              nlohmann::json::parse(R"({"range":{"start":{"line":2},"end":{"line":3}},"text":"x\r\n"})"));
    // Indented text is the same JSON.
    EXPECT_EQ(Parsed(change.AsJSON(true, TJsonFormatting::Indented)),
              Parsed(change.AsJSON(true, TJsonFormatting::None)));
    // Parsing hides the layout, so the raw text is searched for a line break and four blanks
    // before a top-level key.
    EXPECT_NE(change.AsJSON(true, TJsonFormatting::Indented).find(u"\n    \"range\": {"),
              std::u16string::npos);
}

TEST(LSPTypes, ANewCompletionItemWrittenWholeCarriesTheProtocolsNames)
{
    const std::u16string text = TSerializer::RecordAsJSON(TLSPCompletionItem{}, TJsonFormatting::None);
    // Both are raw fields, but an empty documentation is written as an empty string while an empty
    // data becomes null.
    EXPECT_NE(text.find(u"\"documentation\":\"\""), std::u16string::npos) << zelvo::Utf16ToUtf8(text);
    // On a const tree operator[] requires the key to exist, so names that may be absent are asked
    // for with contains.
    const nlohmann::json item = Parsed(text);
    EXPECT_EQ(item["kind"], 1);
    EXPECT_EQ(item["insertTextFormat"], 1);
    EXPECT_EQ(item["insertTextMode"], 1);
    EXPECT_TRUE(item["data"].is_null()); // an empty raw field is null
    for (const char* name :
         {"textEdit", "textEditText", "additionalTextEdits", "labelDetails", "commitCharacters"})
        EXPECT_TRUE(item.contains(name)) << name;
    for (const char* name : {"resolved", "insertReplaceEdit"}) {
        EXPECT_FALSE(item.contains(name)) << name;
        EXPECT_FALSE(item["textEdit"].contains(name)) << name;
    }
}

TEST(LSPTypes, RawFieldsAreWrittenVerbatimAndReadAsTheSourceHoldsThem)
{
    TLSPCompletionItem item;
    // The uneven blanks would not survive a parse and a rewrite, so finding them in the output
    // shows that the text was copied.
    item.data = u"{ \"id\" : 7 ,\"s\":\"\u00e9\" }";
    const std::u16string text = TSerializer::RecordAsJSON(item, TJsonFormatting::None);
    EXPECT_NE(text.find(u"\"data\":{ \"id\" : 7 ,\"s\":\"\u00e9\" }"), std::u16string::npos);

    // Read from text: exactly as written, inner blanks and line breaks kept.
    const std::u16string source =
        u"{\"label\":\"x\",\n \"data\": {\n    \"a\": [1,  2],\n    \"b\": \"\\u00e9\"\n  },"
        u"\"command\":{\"arguments\":[ true ]},\"documentation\":null}";
    const TLSPCompletionItem read = TSerializer::RecordFromJSON<TLSPCompletionItem>(source);
    // The value starts at its brace, without the blank after the colon, and the escape stays six
    // characters instead of becoming one letter.
    EXPECT_EQ(read.data, u"{\n    \"a\": [1,  2],\n    \"b\": \"\\u00e9\"\n  }");
    EXPECT_EQ(read.command.arguments, u"[ true ]");
    EXPECT_EQ(read.documentation, u""); // null reads as empty
    EXPECT_EQ(read.label, u"x");

    // Read from a tree: compact, every character outside ASCII escaped.
    TLSPTextDocumentContentChangeEvent change;
    // A braced list whose elements are all pairs starting with a string becomes an object, here
    // with the one key text.
    nlohmann::json tree = {{"text", "t"}};
    change.FromJSON(&tree);
    EXPECT_EQ(change.text, u"t");
    const nlohmann::json lensTree = nlohmann::json::parse(R"({"data":{"s":"é\n"}})");
    const TLSPJsonReader reader(lensTree);
    TLSPCodeLens lens;
    LSPRead(reader, lens);
    EXPECT_EQ(lens.data, u"{\"s\":\"\\u00e9\\n\"}");

    // Into a tree a raw field goes parsed.
    TLSPJsonWriter writer(false, false);
    LSPWrite(writer, item);
    EXPECT_EQ(writer.Object()["data"]["id"], 7);
}

TEST(LSPTypes, MarkupContentFromRawJsonNeverRaises)
{
    struct Case {
        std::u16string raw;
        TLSPMarkupKind kind;
        std::u16string value;
    };
    // Only a JSON string, or an object with a known kind and a string value, gives content. One
    // bad member discards the good one too: markdown with the value 3 comes back as plaintext and
    // empty.
    const Case cases[] = {
        {u"\"hello\"", TLSPMarkupKind::plaintext, u"hello"},
        {u"{\"kind\":\"markdown\",\"value\":\"**b**\"}", TLSPMarkupKind::markdown, u"**b**"},
        {u"[1]", TLSPMarkupKind::plaintext, u""},
        {u"not json", TLSPMarkupKind::plaintext, u""},
        {u"", TLSPMarkupKind::plaintext, u""},
        {u"{\"kind\":\"html\",\"value\":\"x\"}", TLSPMarkupKind::plaintext, u""},
        {u"{\"kind\":\"markdown\",\"value\":3}", TLSPMarkupKind::plaintext, u""},
    };
    for (const Case& c : cases) {
        const TLSPMarkupContent content = TLSPMarkupContent::FromJsonRaw(c.raw);
        EXPECT_EQ(content.kind, c.kind) << zelvo::Utf16ToUtf8(c.raw);
        EXPECT_EQ(content.value, c.value) << zelvo::Utf16ToUtf8(c.raw);
    }
    TLSPCompletionItem item;
    item.documentation = u"{\"kind\":\"markdown\",\"value\":\"*d*\"}";
    EXPECT_EQ(item.GetDocumentation().value, u"*d*");

    // Empty content turns into empty text, not into an object with an empty value, and the last
    // check reads empty text back as a default record.
    EXPECT_EQ(TLSPMarkupContent{}.ToJsonRaw(), u"");
    const TLSPMarkupContent plain{TLSPMarkupKind::plaintext, u"v"};
    EXPECT_EQ(Parsed(plain.ToJsonRaw()), nlohmann::json::parse(R"({"kind":"plaintext","value":"v"})"));
    EXPECT_EQ(TSerializer::RecordFromJSON<TLSPMarkupContent>(plain.ToJsonRaw()).value, u"v");
    EXPECT_EQ(TSerializer::RecordFromJSON<TLSPMarkupContent>(u"").value, u"");
}

TEST(LSPTypes, ReadingFillsWhatIsPresentAndRefusesWhatDoesNotFit)
{
    TLSPTextDocumentContentChangeEvent change = Change(4, 5, u"keep");
    // Reading merges into the record: only rangeLength is present, so the range and the text set
    // above must survive.
    change.FromJSON(std::u16string_view(u"{\"rangeLength\":9}"));
    EXPECT_EQ(change.rangeLength, 9u);
    EXPECT_EQ(change.range.end.line, 5u);
    EXPECT_EQ(change.text, u"keep");
    // Empty text and a null tree both count as nothing to read, so neither raises nor resets a
    // field.
    change.FromJSON(std::u16string_view());
    change.FromJSON(static_cast<const nlohmann::json*>(nullptr));
    EXPECT_EQ(change.text, u"keep");

    // The first two values lie just outside 32 unsigned bits, whose largest is 4294967295. The
    // others are wrong types, including the string "2" where a number belongs, and text that
    // breaks off. All must surface as the one exception type.
    for (const char16_t* bad :
         {u"{\"rangeLength\":-1}", u"{\"rangeLength\":4294967296}", u"{\"text\":1}", u"{\"range\":[]}",
          u"{\"range\":{\"start\":{\"line\":\"2\"}}}", u"[1]", u"{\"text\":"})
        EXPECT_THROW(change.FromJSON(std::u16string_view(bad)), ELSPSerializerError)
            << zelvo::Utf16ToUtf8(bad);
    // The first tag fits and the second does not, so a single bad element fails the whole read.
    EXPECT_THROW(TSerializer::RecordFromJSON<TLSPCompletionItem>(u"{\"tags\":[1,\"a\"]}"),
                 ELSPSerializerError);

    change.MemberFromJsonValue("text", nlohmann::json("set"));
    EXPECT_EQ(change.text, u"set");
    change.MemberFromJsonValue("range", nlohmann::json::parse(R"({"start":{"line":1,"character":2}})"));
    EXPECT_EQ(change.range.start.character, 2u);
}

TEST(LSPTypes, AMemberAsJson)
{
    TLSPTextDocumentContentChangeEvent change = Change(2, 3, u"\u00e9\t");
    EXPECT_EQ(change.MemberAsJson("text", false, TJsonFormatting::None), u"\"\\u00e9\\t\"");
    // rangeLength is 0 and therefore left out, which gives the same null as the unknown name
    // below.
    EXPECT_EQ(change.MemberAsJson("rangeLength", true, TJsonFormatting::None), u"null");
    EXPECT_EQ(change.MemberAsJson("missing", false, TJsonFormatting::None), u"null");
    // Compared as exact text, this fixes the key order, end before start, and four blanks for each
    // level.
    EXPECT_EQ(
        change.MemberAsJson("range", true, TJsonFormatting::Indented),
        u"{\n    \"end\": {\n        \"line\": 3\n    },\n    \"start\": {\n        \"line\": 2\n    }\n}");
    const nlohmann::json tree = change.AsJSONObject(true);
    EXPECT_EQ(tree["range"]["start"]["line"], 2);
    EXPECT_FALSE(tree.contains("rangeLength"));
}

TEST(LSPTypes, EveryRecordComesBackAsWritten)
{
    TLSPCompletionItem item;
    item.label = u"foo";
    item.labelDetails.detail = u"(int)";
    // A new item has kind 1 and insertTextFormat 1, so the 3 here and the 2 below show that the
    // values really travelled.
    item.kind = 3;
    item.tags = {1};
    item.detail = u"a\nb";
    item.preselect = true;
    item.insertText = u"foo()";
    item.insertTextFormat = 2;
    item.textEdit.newText = u"foo";
    item.textEdit.insert.end.character = 3;
    item.additionalTextEdits = {{{{1, 0}, {1, 4}}, u"#include <x>\n", u"a"}};
    item.commitCharacters = {u".", u"("};
    item.command = {u"Run", u"run", u"[1,\"x\"]"};
    item.data = u"{\"k\":[1,2]}";
    for (const bool indented : {false, true}) {
        const std::u16string text =
            TSerializer::RecordAsJSON(item, indented ? TJsonFormatting::Indented : TJsonFormatting::None);
        const TLSPCompletionItem back = TSerializer::RecordFromJSON<TLSPCompletionItem>(text);
        // Both sides are written without indentation, so in the indented pass any blanks added
        // inside a raw field would show up as a difference.
        EXPECT_EQ(TSerializer::RecordAsJSON(back, TJsonFormatting::None),
                  TSerializer::RecordAsJSON(item, TJsonFormatting::None));
    }
    TLSPCodeLens lens{{{3, 1}, {3, 9}}, {u"t", u"c", u""}, u"7"};
    const TLSPCodeLens back =
        TSerializer::RecordFromJSON<TLSPCodeLens>(TSerializer::RecordAsJSON(lens, TJsonFormatting::None));
    EXPECT_EQ(back.range.end.character, 9u);
    EXPECT_EQ(back.data, u"7");
    // Empty arguments must come back empty, not as the text null.
    EXPECT_EQ(back.command.arguments, u"");
}

} // namespace

/*
 * Turns records into JSON and back through a tree of the nlohmann library, whose strings are UTF-8
 * while the records hold UTF-16. Writing collects members in a TLSPJsonWriter, whose object is
 * then printed by DumpTo or handed out as a tree. Reading from text parses it, scans it a second
 * time for the byte extent of each value and gives both to a TLSPJsonReader. Raw fields carry JSON
 * text: on writing it can travel through the tree as a binary value, on reading it is cut from the
 * source by its extent.
 */
#include "lsp/LSPSerializer.h"

#include "platform/Utf8.h"

#include <limits>

namespace {

std::string Quoted(const char* name)
{
    return std::string("The member \"") + name + "\"";
}

// A tree as text, with a binary value standing for JSON text that goes in as it is.
void DumpTo(std::string& out, const nlohmann::json& value, TJsonFormatting formatting, bool asciiOnly,
            int depth)
{
    const bool indented = formatting == TJsonFormatting::Indented;
    // The break comes before each element and before the closing bracket. For {"a":[1]} at depth 0
    // the name is indented by 4 blanks, the 1 by 8, the ] by 4 and the } by 0.
    auto newLine = [&](int level) {
        if (indented) {
            out += '\n';
            out.append(static_cast<std::size_t>(level) * 4, ' ');
        }
    };
    // Asked first because the library's own dump would print a binary value as an object listing
    // its bytes. Neither formatting nor asciiOnly affects the text copied here.
    if (value.is_binary()) {
        const auto& bytes = value.get_binary();
        out.append(bytes.begin(), bytes.end());
    } else if (value.is_object() || value.is_array()) {
        const bool object = value.is_object();
        out += object ? '{' : '[';
        // An empty container is closed at once, so that indented text shows {} or [] without a
        // line break inside.
        if (value.empty()) {
            out += object ? '}' : ']';
            return;
        }
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first)
                out += ',';
            first = false;
            newLine(depth + 1);
            // Only an object's iterator has a key; the library throws when an array's is asked for
            // one. Dumping the name as a JSON string gives it its quotes and escapes.
            if (object) {
                out += nlohmann::json(it.key()).dump(-1, ' ', asciiOnly);
                out += indented ? ": " : ":";
            }
            DumpTo(out, it.value(), formatting, asciiOnly, depth + 1);
        }
        newLine(depth);
        out += object ? '}' : ']';
    } else {
        // Bytes that are not valid UTF-8 are replaced by U+FFFD; with the library's default
        // handler they would throw.
        out += value.dump(-1, ' ', asciiOnly, nlohmann::json::error_handler_t::replace);
    }
}

// Walks the text once, by recursive descent. FPos only moves forward, and each call of Value
// leaves it just behind the value it read, which is what lets the calls nest.
class TExtentScanner {
public:
    explicit TExtentScanner(std::string_view text) : FText(text) {}

    // Blanks before the value are skipped and those behind it are left, so an extent has none at
    // its edges. In {"a": [1, 2]} the member a gets Begin 6 and End 12, which cuts out [1, 2]; its
    // items get 7 to 8 and 10 to 11.
    TLSPJsonExtent Value()
    {
        SkipBlanks();
        TLSPJsonExtent extent;
        extent.Begin = FPos;
        const char c = Peek();
        if (c == '{') {
            ++FPos;
            SkipBlanks();
            while (Peek() != '}' && FPos < FText.size()) {
                const std::size_t keyBegin = FPos;
                SkipString();
                const std::string key =
                    nlohmann::json::parse(FText.substr(keyBegin, FPos - keyBegin)).get<std::string>();
                SkipBlanks();
                ++FPos; // ':'
                // A name given twice keeps its last value, as the parsed tree does.
                extent.Members[key] = Value();
                SkipBlanks();
                if (Peek() == ',') {
                    ++FPos;
                    // SkipString steps over the opening quote without looking, so FPos must stand
                    // exactly on it. The array loop needs no such step, because Value skips blanks
                    // itself.
                    SkipBlanks();
                }
            }
            ++FPos;
        } else if (c == '[') {
            ++FPos;
            SkipBlanks();
            while (Peek() != ']' && FPos < FText.size()) {
                extent.Items.push_back(Value());
                SkipBlanks();
                if (Peek() == ',')
                    ++FPos;
            }
            ++FPos;
        } else if (c == '"') {
            SkipString();
        } else {
            // A number, true, false or null has no closing mark of its own: it ends before a
            // blank, a comma or a closing bracket, or with the text.
            while (FPos < FText.size() && !IsBlank(FText[FPos]) && FText[FPos] != ',' && FText[FPos] != '}' &&
                   FText[FPos] != ']')
                ++FPos;
        }
        extent.End = FPos;
        return extent;
    }

private:
    static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    char Peek() const { return FPos < FText.size() ? FText[FPos] : '\0'; }
    void SkipBlanks()
    {
        while (FPos < FText.size() && IsBlank(FText[FPos]))
            ++FPos;
    }
    void SkipString()
    {
        ++FPos; // the opening quote
        while (FPos < FText.size() && FText[FPos] != '"')
            FPos += FText[FPos] == '\\' ? 2 : 1;
        ++FPos;
    }

    std::string_view FText;
    std::size_t FPos = 0;
};

} // namespace

namespace zelvo::lsp {

nlohmann::json Parse(std::string_view text)
{
    // The callers parse outside Guard, so the library's exceptions have to be translated here.
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw ELSPSerializerError(e.what());
    }
}

TLSPJsonExtent Extents(std::string_view text)
{
    // Only ever given text that parsed, so the scanner need not check its grammar.
    return TExtentScanner(text).Value();
}

std::string Dump(const nlohmann::json& value, TJsonFormatting formatting, bool asciiOnly)
{
    std::string out;
    DumpTo(out, value, formatting, asciiOnly, 0);
    return out;
}

} // namespace zelvo::lsp

// --- writing -----------------------------------------------------------------------------------

void TLSPJsonWriter::Member(const char* name, std::uint32_t value)
{
    // A 0 left out comes back only if the field it is read into already holds 0, since the reader
    // leaves fields of missing members alone. The same goes for false and for empty strings and
    // lists below.
    if (!FIgnore || value != 0)
        FObject[name] = value;
}

void TLSPJsonWriter::Member(const char* name, int value)
{
    if (!FIgnore || value != 0)
        FObject[name] = value;
}

void TLSPJsonWriter::Member(const char* name, bool value)
{
    if (!FIgnore || value)
        FObject[name] = value;
}

void TLSPJsonWriter::Member(const char* name, const std::u16string& value)
{
    if (!FIgnore || !value.empty())
        FObject[name] = zelvo::Utf16ToUtf8(value);
}

void TLSPJsonWriter::Member(const char* name, const std::vector<int>& value)
{
    if (!FIgnore || !value.empty())
        FObject[name] = value;
}

void TLSPJsonWriter::Member(const char* name, const std::vector<std::u16string>& value)
{
    if (FIgnore && value.empty())
        return;
    // A default-constructed value would be null; starting from an array makes an empty list come
    // out as [].
    nlohmann::json array = nlohmann::json::array();
    for (const std::u16string& s : value)
        array.push_back(zelvo::Utf16ToUtf8(s));
    FObject[name] = std::move(array);
}

void TLSPJsonWriter::Enumeration(const char* name, int value, std::initializer_list<const char*> names)
{
    if (FIgnore && value == 0)
        return;
    // Checked before the access below, because indexing the names checks nothing itself.
    if (value < 0 || static_cast<std::size_t>(value) >= names.size())
        throw ELSPSerializerError(Quoted(name) + " holds no value of its kind");
    FObject[name] = names.begin()[value];
}

void TLSPJsonWriter::Raw(const char* name, const std::u16string& json)
{
    // An empty field stands for JSON null; the reader's Raw turns null back into an empty field.
    if (json.empty()) {
        if (!FIgnore)
            FObject[name] = nullptr;
        return;
    }
    const std::string text = zelvo::Utf16ToUtf8(json);
    // The binary value is only a wrapper that DumpTo recognises, so a tree built this way must be
    // printed with Dump. In the other form, text that does not parse raises ELSPSerializerError.
    if (FRawVerbatim)
        FObject[name] = nlohmann::json::binary(std::vector<std::uint8_t>(text.begin(), text.end()));
    else
        FObject[name] = zelvo::lsp::Parse(text);
}

// --- reading -----------------------------------------------------------------------------------

TLSPJsonReader::TLSPJsonReader(const nlohmann::json& object, const std::string* source,
                               const TLSPJsonExtent* extent)
    : FObject(object), FSource(source), FExtent(extent)
{
    // The reader keeps a reference and two pointers and copies nothing, so the tree, the text and
    // the extents must outlive it.
    if (!object.is_object())
        throw ELSPSerializerError("A record is read from a JSON object, not from " +
                                  std::string(object.type_name()));
}

const nlohmann::json* TLSPJsonReader::Find(const char* name) const
{
    // A member holding null is found and so differs from a missing one: missing leaves the field
    // alone, while null raises an error everywhere but in Raw.
    const auto it = FObject.find(name);
    return it == FObject.end() ? nullptr : &*it;
}

TLSPJsonReader TLSPJsonReader::Nested(const char* name, const nlohmann::json& value,
                                      const std::size_t* item) const
{
    // Descends the extents in step with the tree, so that a raw field deep inside a record can
    // still be cut from the source. Where no extent is found the source is withheld too, and Raw
    // prints the tree instead.
    const TLSPJsonExtent* extent = nullptr;
    if (FExtent) {
        const auto it = FExtent->Members.find(name);
        if (it != FExtent->Members.end())
            extent =
                item ? (*item < it->second.Items.size() ? &it->second.Items[*item] : nullptr) : &it->second;
    }
    if (!value.is_object())
        throw ELSPSerializerError(Quoted(name) + " is not an object");
    return TLSPJsonReader(value, extent ? FSource : nullptr, extent);
}

namespace {

// Whether a JSON number is an integer within [low, high]: a number outside would wrap round
// into another value of the field.
bool IntegerWithin(const nlohmann::json& v, std::int64_t low, std::int64_t high)
{
    // Asked first because is_number_integer is true for unsigned numbers as well:
    // 18446744073709551615 fetched as a signed number would become -1 and pass. Only high is
    // compared here, so callers must pass a low of at most 0 and a high that is not negative. A
    // number written as 3.0 is a float and is refused.
    if (v.is_number_unsigned())
        return v.get<std::uint64_t>() <= static_cast<std::uint64_t>(high);
    if (v.is_number_integer()) {
        const std::int64_t n = v.get<std::int64_t>();
        return n >= low && n <= high;
    }
    return false;
}

} // namespace

void TLSPJsonReader::Member(const char* name, std::uint32_t& value) const
{
    const nlohmann::json* v = Find(name);
    if (!v)
        return;
    // Without the check, -1 would arrive as 4294967295 and 4294967296 as 0.
    if (!IntegerWithin(*v, 0, std::numeric_limits<std::uint32_t>::max()))
        throw ELSPSerializerError(Quoted(name) + " is not an unsigned 32-bit number");
    value = v->get<std::uint32_t>();
}

void TLSPJsonReader::Member(const char* name, int& value) const
{
    const nlohmann::json* v = Find(name);
    if (!v)
        return;
    if (!IntegerWithin(*v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()))
        throw ELSPSerializerError(Quoted(name) + " is not an integer");
    value = v->get<int>();
}

void TLSPJsonReader::Member(const char* name, bool& value) const
{
    const nlohmann::json* v = Find(name);
    if (!v)
        return;
    if (!v->is_boolean())
        throw ELSPSerializerError(Quoted(name) + " is not true or false");
    value = v->get<bool>();
}

void TLSPJsonReader::Member(const char* name, std::u16string& value) const
{
    const nlohmann::json* v = Find(name);
    if (!v)
        return;
    if (!v->is_string())
        throw ELSPSerializerError(Quoted(name) + " is not a string");
    value = zelvo::Utf8ToUtf16(v->get_ref<const std::string&>());
}

void TLSPJsonReader::Member(const char* name, std::vector<int>& value) const
{
    const nlohmann::json* v = Find(name);
    if (!v)
        return;
    if (!v->is_array())
        throw ELSPSerializerError(Quoted(name) + " is not an array");
    // Built aside and moved in at the end, so that a bad item leaves the old list whole and a good
    // list replaces the old one instead of extending it.
    std::vector<int> result;
    for (const nlohmann::json& item : *v) {
        if (!IntegerWithin(item, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()))
            throw ELSPSerializerError(Quoted(name) + " holds something other than integers");
        result.push_back(item.get<int>());
    }
    value = std::move(result);
}

void TLSPJsonReader::Member(const char* name, std::vector<std::u16string>& value) const
{
    const nlohmann::json* v = Find(name);
    if (!v)
        return;
    if (!v->is_array())
        throw ELSPSerializerError(Quoted(name) + " is not an array");
    std::vector<std::u16string> result;
    for (const nlohmann::json& item : *v) {
        if (!item.is_string())
            throw ELSPSerializerError(Quoted(name) + " holds something other than strings");
        result.push_back(zelvo::Utf8ToUtf16(item.get_ref<const std::string&>()));
    }
    value = std::move(result);
}

void TLSPJsonReader::Enumeration(const char* name, int& value, std::initializer_list<const char*> names) const
{
    const nlohmann::json* v = Find(name);
    if (!v)
        return;
    // The match is exact, including case, and its position in names becomes the value. Anything
    // else, a number for instance, ends in the error below with the field unchanged.
    if (v->is_string())
        for (std::size_t i = 0; i < names.size(); ++i)
            if (v->get_ref<const std::string&>() == names.begin()[i]) {
                value = static_cast<int>(i);
                return;
            }
    throw ELSPSerializerError(Quoted(name) + " names no value of its kind");
}

void TLSPJsonReader::Raw(const char* name, std::u16string& json) const
{
    const nlohmann::json* v = Find(name);
    if (!v)
        return;
    if (v->is_null()) {
        json.clear();
        return;
    }
    // The slice keeps blanks, member order and the spelling of numbers: 1.50 stays 1.50, where
    // printing the tree would give 1.5.
    if (FExtent && FSource) {
        const auto it = FExtent->Members.find(name);
        if (it != FExtent->Members.end()) {
            const std::string_view source(*FSource);
            json = zelvo::Utf8ToUtf16(source.substr(it->second.Begin, it->second.End - it->second.Begin));
            return;
        }
    }
    json = zelvo::Utf8ToUtf16(zelvo::lsp::Dump(*v, TJsonFormatting::None, true));
}

// --- the object operations ---------------------------------------------------------------------

std::string TSerializer::Utf8Of(std::u16string_view text)
{
    return zelvo::Utf16ToUtf8(text);
}

std::u16string TSerializer::Utf16Of(std::string_view text)
{
    return zelvo::Utf8ToUtf16(text);
}

std::u16string TSerializer::AsJSON(bool IgnoreDefaultAndEmpty, TJsonFormatting Formatting) const
{
    // The second argument keeps raw fields as their own text, so their blanks survive even when
    // the rest is printed compact.
    TLSPJsonWriter writer(IgnoreDefaultAndEmpty, true);
    WriteMembers(writer);
    return Utf16Of(zelvo::lsp::Dump(writer.Object(), Formatting, false));
}

nlohmann::json TSerializer::AsJSONObject(bool IgnoreDefaultAndEmpty) const
{
    // Raw fields are parsed into the tree here, so that a caller can walk it without meeting
    // binary values.
    TLSPJsonWriter writer(IgnoreDefaultAndEmpty, false);
    WriteMembers(writer);
    // Object returns a reference; without the move the whole tree would be copied.
    return std::move(writer.Object());
}

void TSerializer::FromJSON(std::u16string_view AJson)
{
    if (AJson.empty())
        return;
    // Extents are byte offsets into this UTF-8 string, so the same string must be parsed, scanned
    // and given to the reader. Text that does not parse raises before any field changes; a member
    // of the wrong type raises midway, and fields read before it keep their new values.
    const std::string text = Utf8Of(AJson);
    const nlohmann::json tree = zelvo::lsp::Parse(text);
    const TLSPJsonExtent extent = zelvo::lsp::Extents(text);
    Guard([&] { ReadMembers(TLSPJsonReader(tree, &text, &extent)); });
}

void TSerializer::FromJSON(const nlohmann::json* AJsonObject)
{
    if (!AJsonObject)
        return;
    Guard([&] { ReadMembers(TLSPJsonReader(*AJsonObject)); });
}

void TSerializer::MemberFromJsonValue(const std::string& MemberName, const nlohmann::json& Value)
{
    // A list holding one pair of a string and a value makes the library build an object, which the
    // reader requires. The read then touches that one member and leaves the others as they are.
    const nlohmann::json wrapped = {{MemberName, Value}};
    FromJSON(&wrapped);
}

std::u16string TSerializer::MemberAsJson(const std::string& MemberName, bool IgnoreDefaultAndEmpty,
                                         TJsonFormatting Formatting) const
{
    // Going through the tree means that raw fields are parsed and printed anew. A member left out
    // as default or empty counts as absent.
    const nlohmann::json tree = AsJSONObject(IgnoreDefaultAndEmpty);
    const auto it = tree.find(MemberName);
    if (it == tree.end())
        return u"null";
    // The compact form escapes characters above 127, the indented form keeps them.
    return Utf16Of(Formatting == TJsonFormatting::Indented ? it->dump(4) : it->dump(-1, ' ', true));
}

#pragma once
// The JSON form of the language-server records. Each record type has a pair of functions,
// LSPWrite(TLSPJsonWriter&, const T&) and LSPRead(const TLSPJsonReader&, T&), that name its
// members once; everything else (leaving defaults out, the raw JSON fields, text or tree) is
// decided here, so that a record's members are written and read by the same rules.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// Raised for JSON text that does not parse, and for a member whose value does not fit the
// field it is read into.
class ELSPSerializerError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class TJsonFormatting { None, Indented };

// Where each value of a JSON text stands in it (byte offsets), so that a field holding raw
// JSON can be read exactly as the text wrote it.
struct TLSPJsonExtent {
    std::size_t Begin = 0, End = 0;
    std::map<std::string, TLSPJsonExtent, std::less<>> Members;
    std::vector<TLSPJsonExtent> Items;
};

class TLSPJsonWriter {
public:
    // rawVerbatim: a raw field goes into the text as it stands (the text form); otherwise it
    // is parsed into the tree.
    TLSPJsonWriter(bool ignoreDefaultAndEmpty, bool rawVerbatim)
        : FIgnore(ignoreDefaultAndEmpty), FRawVerbatim(rawVerbatim)
    {
    }

    void Member(const char* name, std::uint32_t value);
    void Member(const char* name, int value);
    void Member(const char* name, bool value);
    void Member(const char* name, const std::u16string& value);
    void Member(const char* name, const std::vector<int>& value);
    void Member(const char* name, const std::vector<std::u16string>& value);
    // The first value of an enumeration is its default; names[i] is the value i's name.
    void Enumeration(const char* name, int value, std::initializer_list<const char*> names);
    void Raw(const char* name, const std::u16string& json);
    // Nested records are always written; their own members follow the same rule.
    template <class T> void Record(const char* name, const T& record) { FObject[name] = Nested(record); }
    template <class T> void Records(const char* name, const std::vector<T>& records)
    {
        if (FIgnore && records.empty())
            return;
        nlohmann::json array = nlohmann::json::array();
        for (const T& record : records)
            array.push_back(Nested(record));
        FObject[name] = std::move(array);
    }

    nlohmann::json& Object() { return FObject; }

private:
    template <class T> nlohmann::json Nested(const T& record) const
    {
        TLSPJsonWriter inner(FIgnore, FRawVerbatim);
        LSPWrite(inner, record);
        return std::move(inner.FObject);
    }

    bool FIgnore, FRawVerbatim;
    nlohmann::json FObject = nlohmann::json::object();
};

class TLSPJsonReader {
public:
    // source and extent: the JSON text the object was parsed from and where the object
    // stands in it; without them a raw field is read back as compact JSON.
    explicit TLSPJsonReader(const nlohmann::json& object, const std::string* source = nullptr,
                            const TLSPJsonExtent* extent = nullptr);

    void Member(const char* name, std::uint32_t& value) const;
    void Member(const char* name, int& value) const;
    void Member(const char* name, bool& value) const;
    void Member(const char* name, std::u16string& value) const;
    void Member(const char* name, std::vector<int>& value) const;
    void Member(const char* name, std::vector<std::u16string>& value) const;
    void Enumeration(const char* name, int& value, std::initializer_list<const char*> names) const;
    void Raw(const char* name, std::u16string& json) const;
    template <class T> void Record(const char* name, T& record) const
    {
        if (const nlohmann::json* value = Find(name))
            LSPRead(Nested(name, *value, nullptr), record);
    }
    template <class T> void Records(const char* name, std::vector<T>& records) const
    {
        const nlohmann::json* value = Find(name);
        if (!value)
            return;
        if (!value->is_array())
            throw ELSPSerializerError(std::string("The member \"") + name + "\" is not an array");
        records.assign(value->size(), T{});
        for (std::size_t i = 0; i < value->size(); ++i)
            LSPRead(Nested(name, (*value)[i], &i), records[i]);
    }

private:
    const nlohmann::json* Find(const char* name) const;
    // item: the index within an array member, or none for the member itself.
    TLSPJsonReader Nested(const char* name, const nlohmann::json& value, const std::size_t* item) const;

    const nlohmann::json& FObject;
    const std::string* FSource;
    const TLSPJsonExtent* FExtent;
};

namespace zelvo::lsp {

// Parses JSON text, raising ELSPSerializerError with the parser's message when it is not JSON.
nlohmann::json Parse(std::string_view text);
// Where every value of a text that parses stands in it.
TLSPJsonExtent Extents(std::string_view text);
// A tree as JSON text. Compact text has no blank between tokens; indented text steps by four
// blanks. A binary value holds JSON text that goes in as it stands. asciiOnly escapes every
// character above 127 (characters below 32 are always escaped).
std::string Dump(const nlohmann::json& value, TJsonFormatting formatting, bool asciiOnly);

} // namespace zelvo::lsp

// The operations every serializable object offers on itself; a derived class names its
// members in WriteMembers and ReadMembers. The generic record functions serve the plain
// record types through their LSPWrite and LSPRead.
class TSerializer {
public:
    virtual ~TSerializer() = default;

    std::u16string AsJSON(bool IgnoreDefaultAndEmpty, TJsonFormatting Formatting) const;
    nlohmann::json AsJSONObject(bool IgnoreDefaultAndEmpty) const;
    // An empty text changes nothing; members that are missing leave their fields as they were.
    void FromJSON(std::u16string_view AJson);
    // Null changes nothing.
    void FromJSON(const nlohmann::json* AJsonObject);
    void MemberFromJsonValue(const std::string& MemberName, const nlohmann::json& Value);
    // "null" when the member is absent.
    std::u16string MemberAsJson(const std::string& MemberName, bool IgnoreDefaultAndEmpty,
                                TJsonFormatting Formatting) const;

    template <class T> static T RecordFromJSON(std::u16string_view json)
    {
        T record{};
        if (json.empty())
            return record;
        const std::string text = Utf8Of(json);
        const nlohmann::json tree = zelvo::lsp::Parse(text);
        const TLSPJsonExtent extent = zelvo::lsp::Extents(text);
        Guard([&] { LSPRead(TLSPJsonReader(tree, &text, &extent), record); });
        return record;
    }
    template <class T> static std::u16string RecordAsJSON(const T& record, TJsonFormatting formatting)
    {
        TLSPJsonWriter writer(false, true);
        LSPWrite(writer, record);
        return Utf16Of(zelvo::lsp::Dump(writer.Object(), formatting, false));
    }

protected:
    virtual void WriteMembers(TLSPJsonWriter& writer) const = 0;
    virtual void ReadMembers(const TLSPJsonReader& reader) = 0;

private:
    static std::string Utf8Of(std::u16string_view text);
    static std::u16string Utf16Of(std::string_view text);
    // Runs a read, turning the JSON library's errors into the serializer's.
    template <class F> static void Guard(F&& read)
    {
        try {
            read();
        } catch (const nlohmann::json::exception& e) {
            throw ELSPSerializerError(e.what());
        }
    }
};

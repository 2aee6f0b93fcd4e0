// The completion data's readers on any bytes: the input is the style sheet's css.json and the
// page's HTML.Json at once. Whatever it holds, every list and hint comes back, a file that is
// not JSON is reported once and answers nothing, and a second request answers as the first.
#include "SettingsFolderFuzz.h"

#include "platform/FileIO.h"
#include "platform/Utf8.h"
#include "syntax/QXBitmap.h"
#include "syntax/QXMemoStyles.h"
#include "syntax/ReferenceData.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::vector<std::u16string> Texts(TElWideStringList& list)
{
    std::vector<std::u16string> out;
    for (int i = 0; i < list.Count(); ++i)
        out.push_back(list.Strings(i));
    return out;
}

// The names the input's first array of objects holds, as keys to ask for.
std::vector<std::u16string> NamesIn(const std::string& bytes)
{
    std::vector<std::u16string> names;
    const nlohmann::json document = nlohmann::json::parse(bytes, nullptr, false);
    if (!document.is_object())
        return names;
    for (const char* key : {"properties", "tags"}) {
        const auto list = document.find(key);
        if (list == document.end() || !list->is_array())
            continue;
        for (const auto& element : *list)
            if (element.is_object() && element.contains("name") && element["name"].is_string() &&
                names.size() < 8)
                names.push_back(zelvo::Utf8ToUtf16(element["name"].get<std::string>()));
    }
    return names;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using zelvo::fuzz::Check;
    const std::u16string folder = zelvo::fuzz::ScratchSubfolder(u"Syntax");
    if (folder.empty())
        return 0;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    Check(zelvo::WriteFileAtomic(folder + u"/css.json", bytes), "cannot write the input");
    Check(zelvo::WriteFileAtomic(folder + u"/HTML.Json", bytes), "cannot write the input");
    // Two inputs written within one tick of the clock may have the same time and size.
    zelvo::ForgetReferenceDocuments();

    int reports = 0;
    TQXCustomMemoStyles sheet(folder + u"/CSS.syx"), page(folder + u"/HTML.syx");
    sheet.FSyntaxName = u"CSS";
    page.FSyntaxName = u"HTML";
    for (TQXCustomMemoStyles* set : {&sheet, &page})
        set->OnLoadError = [&reports](const std::u16string&) { ++reports; };

    std::vector<std::u16string> keys = NamesIn(bytes);
    keys.push_back(u"");
    std::vector<std::vector<std::u16string>> first;
    for (int round = 0; round < 2; ++round) {
        std::vector<std::vector<std::u16string>> answers;
        for (const std::u16string& key : keys) {
            TElWideStringList items;
            sheet.LoadCSSUserMenu(items, key);
            answers.push_back(Texts(items));
            items.Clear();
            sheet.LoadCSSUserMenu(items, key + u":");
            answers.push_back(Texts(items));
            items.Clear();
            page.LoadHTMLUserMenu(items, key, {}, false, false, false);
            answers.push_back(Texts(items));
            std::u16string hint, syntax;
            sheet.LoadCSSHint({}, key, hint, syntax);
            sheet.LoadCSSHint(key, u"inherit", hint, syntax);
            page.LoadHTMLHint(key, {}, hint, {});
            answers.push_back({hint, syntax});
        }
        TElWideStringList tags, closing;
        page.LoadTagList(tags);
        page.LoadStopTagList(closing);
        answers.push_back(Texts(tags));
        answers.push_back(Texts(closing));
        if (round == 0)
            first = answers;
        else
            Check(first == answers, "a second request answered otherwise");
    }
    // A file the parser refuses is told about once for each kind of data that read it.
    const bool marked = size >= 2 && (data[0] == 0xFF || data[0] == 0xFE);
    if (!marked)
        Check(reports == (nlohmann::json::accept(bytes) ? 0 : 2),
              "reports: " + std::to_string(reports) +
                  " for input that parses: " + std::to_string(nlohmann::json::accept(bytes)));
    return 0;
}

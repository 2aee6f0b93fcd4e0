// Rows of any text through every shipped definition, the page's also with its embedded
// languages, each with the syntax running on in strings and without: every row is scanned and
// painted to its end (no loop of either stands still). With ZELVO_FUZZ_ROW_STATES set, the
// state the painter leaves must also be the state the row scan stores, so that the next row
// paints from where this one ended (the seeded rows of the view suite hold that always; random
// text still finds rows the two read apart, such as a server section with no blank after its
// opener).
//
// The input's first line names the definition ("HTML+" the page's with its embedded languages);
// a name no definition has picks one by its first byte. The rest are the rows, their bytes read
// as ASCII, the bytes from 0x80 on as a few chars that the scanners treat apart (tab, no-break
// space, middle dot, a Latin letter, a wide char).
#include "MessageDriver.h"
#include "RowStateAgreement.h"

#include "platform/AddressSanitizer.h"
#include "syntax/QXSyntax.h"
#include "syntax/ScanProgress.h"
#include "textbuf/QXMemoStrings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#if ZELVO_ADDRESS_SANITIZER
#include <sanitizer/lsan_interface.h>
#endif

namespace {

struct Definition {
    std::string name; // the file's stem
    bool embedded = false;
};

const std::vector<Definition>& Definitions()
{
    static const std::vector<Definition> all = [] {
        std::vector<Definition> out;
        for (const auto& entry : std::filesystem::directory_iterator(ZELVO_PROGRAM_DATA "/Syntax"))
            if (entry.path().extension() == ".syx")
                out.push_back({entry.path().stem().string()});
        std::sort(out.begin(), out.end(),
                  [](const Definition& a, const Definition& b) { return a.name < b.name; });
        out.push_back({"HTML", true});
        return out;
    }();
    return all;
}

// One editor per definition, loaded once: reading a definition costs far more than a row.
TQXMemo& EditorFor(std::size_t index)
{
    static std::map<std::size_t, std::unique_ptr<zelvo::fuzz::MessageDriver>> drivers;
    auto& driver = drivers[index];
    if (!driver) {
#if ZELVO_ADDRESS_SANITIZER
        // The editors live as long as the process. A list keeps each item's block pointer in one
        // word with the item's length, which LeakSanitizer does not take for a pointer: the
        // definitions' word lists would be reported whenever a leak check ran.
        __lsan::ScopedDisabler livesForTheProcess;
#endif
        driver = std::make_unique<zelvo::fuzz::MessageDriver>();
        const Definition& d = Definitions()[index];
        TQXMemo& memo = driver->Memo();
        memo.Options().FHtmlMultiSyntax = d.embedded;
        const std::string file = std::string(ZELVO_PROGRAM_DATA "/Syntax/") + d.name + ".syx";
        TQXSyntax loader;
        loader.LoadStyleFromFile(&memo, std::u16string(file.begin(), file.end()),
                                 std::u16string(d.name.begin(), d.name.end()), 1, u"");
        if (!memo.SyntaxStyles()) {
            std::fprintf(stderr, "the shipped definition %s did not load\n", d.name.c_str());
            std::abort();
        }
    }
    return driver->Memo();
}

std::size_t PickDefinition(const std::string& name, unsigned char first)
{
    const std::vector<Definition>& all = Definitions();
    const bool embedded = !name.empty() && name.back() == '+';
    const std::string stem = embedded ? name.substr(0, name.size() - 1) : name;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].name == stem && all[i].embedded == embedded)
            return i;
    return first % all.size();
}

std::u16string RowsOf(const std::uint8_t* data, std::size_t size)
{
    static constexpr char16_t kWide[] = {u'\t', 0x00A0, 0x00B7, 0x00E9, 0x4E2D};
    std::u16string text;
    text.reserve(size);
    for (std::size_t i = 0; i < size; ++i)
        text += data[i] < 0x80 ? static_cast<char16_t>(data[i]) : kWide[data[i] % std::size(kWide)];
    return text;
}

[[noreturn]] void Fail(const std::string& what)
{
    std::fprintf(stderr, "%s\n", what.c_str());
    std::abort();
}

} // namespace

// Every editor loads before the inputs run, so that the first inputs take no longer than the rest.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    for (std::size_t i = 0; i < Definitions().size(); ++i)
        EditorFor(i);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr std::size_t kMaxInput = 4096;
    if (size == 0 || size > kMaxInput)
        return 0;
    const auto* end = data + size;
    const auto* nameEnd = std::find(data, end, static_cast<std::uint8_t>('\n'));
    const std::string name(data, nameEnd);
    const std::size_t index = PickDefinition(name, data[0]);
    const std::u16string text =
        nameEnd == end ? u"" : RowsOf(nameEnd + 1, static_cast<std::size_t>(end - nameEnd - 1));

    TQXMemo& memo = EditorFor(index);
    // The rows as they are, with none of a loaded document's set-up: the editor outlives the
    // input, and so would what that set-up keeps.
    TQXMemoStrings& lines = *memo.Lines();
    memo.SetLetRefresh(false);
    lines.Clear(); // a new editor's empty row
    for (std::size_t from = 0;;) {
        const std::size_t at = text.find(u'\n', from);
        lines.Add(text.substr(from, at == std::u16string::npos ? std::u16string::npos : at - from));
        if (at == std::u16string::npos)
            break;
        from = at + 1;
    }
    memo.SetLetRefresh(true);
    static const bool agreement = std::getenv("ZELVO_FUZZ_ROW_STATES") != nullptr;
    for (const bool inStrings : {false, true}) {
        memo.Options().FAllowSyntaxInStrings = inStrings;
        const long stuckBefore = zelvo::scan::StuckLoops();
        TStyle state = zelvo::StyleRef::Cleared();
        for (int row = 0; row < lines.Count(); ++row) {
            auto where = [&] {
                return Definitions()[index].name + (Definitions()[index].embedded ? "+" : "") +
                       (inStrings ? " with syntax in strings" : "") + ", row " + std::to_string(row);
            };
            TStyle scanned = state;
            memo.GetUpLineStyle(row, 0, -1, scanned, false);
            const TStyle painted = zelvo::test::PaintedRowState(memo, row, state);
            if (zelvo::scan::StuckLoops() != stuckBefore)
                Fail(where() + ": a loop stood still");
            if (agreement) {
                const std::string a = zelvo::test::Describe(zelvo::test::Carried(scanned));
                const std::string b = zelvo::test::Describe(zelvo::test::Carried(painted));
                if (a != b)
                    Fail(where() + ": the painter leaves another state than the row scan\n  scanned: " + a +
                         "\n  painted: " + b);
            }
            state = scanned;
        }
    }
    // Its rows go with the input.
    memo.SetLetRefresh(false);
    lines.Clear();
    memo.SetLetRefresh(true);
    return 0;
}

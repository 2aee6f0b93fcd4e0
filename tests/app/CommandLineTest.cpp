/*
 * Checks the way from a start's arguments to the work they ask for. One group reads a text of
 * items ended by bars into a plan of steps, using a fake file system so that no disk is touched.
 * The next checks how arguments are joined into that text and how the text travels as a frame of
 * bytes. The last group sets environment variables for a scope and checks the socket path made
 * from them, so those tests change state of the whole process and rely on ScopedVariables to put
 * it back.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <sys/un.h>
#include <unistd.h>
#include <utility>
#include <vector>

using zelvo::ParamPlan;
using zelvo::ParamStep;

namespace {

// A small file system: /logs holds three logs and a text, /Root/a.txt exists.
zelvo::ParamFiles FakeFiles()
{
    zelvo::ParamFiles files;
    // The comparison is exact, which the table uses: "/R" exists and so is a path, while "/r" does
    // not and is read as the read-only switch.
    files.exists = [](const std::u16string& p) { return p == u"/Root/a.txt" || p == u"/R"; };
    // Answers for one folder, written with its closing slash, and one filter; another pair gives
    // an empty list, as a missing folder would.
    files.list = [](const std::u16string& folder, const std::u16string& filter) {
        std::vector<std::u16string> out;
        if (folder != u"/logs/" || filter != u"*.log")
            return out;
        // Out of order on purpose: the sorted steps the table expects must come from the planner,
        // not from the listing.
        for (const char16_t* n : {u"c.log", u"A.log", u"b.log"})
            out.push_back(folder + n);
        return out;
    };
    files.less = [](const std::u16string& a, const std::u16string& b) {
        auto lower = [](std::u16string s) {
            // Folds ASCII letters only, in a copy, so the names themselves keep their case.
            for (char16_t& c : s)
                if (c >= u'A' && c <= u'Z')
                    c = static_cast<char16_t>(c - u'A' + u'a');
            return s;
        };
        return lower(a) < lower(b);
    };
    return files;
}

ParamStep Open(std::u16string name)
{
    // Fields not set here keep their defaults. Steps are compared whole, so a switch that wrongly
    // sticks to a step fails the row too.
    ParamStep s;
    s.name = std::move(name);
    return s;
}

ParamStep Close(std::u16string name)
{
    ParamStep s = Open(std::move(name));
    s.close = true;
    return s;
}

template <typename F> ParamStep With(std::u16string name, F f)
{
    ParamStep s = Open(std::move(name));
    f(s);
    return s;
}

struct PlanCase {
    const char* what;
    std::u16string text;
    bool newWindowAsked;
    std::vector<ParamStep> steps;
    int line;
    bool newWindow;
    // Only the number of errors is compared, not what they say.
    std::size_t errors;
};

class CommandLinePlan : public testing::TestWithParam<PlanCase> {};

TEST_P(CommandLinePlan, ReadsTheItems)
{
    const PlanCase& c = GetParam();
    const ParamPlan plan = zelvo::PlanParams(c.text, c.newWindowAsked, FakeFiles());
    EXPECT_EQ(plan.steps, c.steps);
    EXPECT_EQ(plan.line, c.line);
    EXPECT_EQ(plan.newWindow, c.newWindow);
    EXPECT_EQ(plan.errors.size(), c.errors);
}

const PlanCase kPlanCases[] = {
    {"names are sorted, so the last one named in order is the active one",
     u"b.txt|a.txt|",
     false,
     {Open(u"a.txt"), Open(u"b.txt")},
     0,
     false,
     0},
    {"switches ignore letter case",
     u"/hex|c.bin|",
     false,
     {With(u"c.bin", [](ParamStep& s) { s.hex = true; })},
     0,
     false,
     0},
    {"a code page loads without detection",
     u"/CP=1252|a.txt|",
     false,
     {With(u"a.txt", [](ParamStep& s) { s.codePage = 1252; })},
     0,
     false,
     0},
    {"after /C a name closes; the name before it opens",
     u"a.txt|/C|a.txt|",
     false,
     {Close(u"a.txt"), Open(u"a.txt")},
     0,
     false,
     0},
    {"a pattern's files, sorted, open before the plain names",
     u"z.txt|/logs/*.log|",
     false,
     {Open(u"/logs/A.log"), Open(u"/logs/b.log"), Open(u"/logs/c.log"), Open(u"z.txt")},
     0,
     false,
     0},
    {"a pattern takes the switches before it only; names take all",
     u"/r|/logs/*.log|/HEX|n.txt|",
     false,
     {With(u"/logs/A.log", [](ParamStep& s) { s.readOnly = true; }),
      With(u"/logs/b.log", [](ParamStep& s) { s.readOnly = true; }),
      With(u"/logs/c.log", [](ParamStep& s) { s.readOnly = true; }),
      With(u"n.txt", [](ParamStep& s) { s.readOnly = s.hex = true; })},
     0,
     false,
     0},
    {"a star in the folder part only is a plain name",
     u"/x*/a.txt|",
     false,
     {Open(u"/x*/a.txt")},
     0,
     false,
     0},
    {"a pattern whose folder is missing opens nothing", u"/nowhere/*.log|", false, {}, 0, false, 0},
    {"reload, monitor and the line",
     u"/RL|/monitor|/L: 10 |a.txt|",
     false,
     {With(u"a.txt", [](ParamStep& s) { s.reload = s.monitor = true; })},
     10,
     false,
     0},
    {"/MULTI first opens a new window", u"/MULTI|a.txt|", false, {Open(u"a.txt")}, 0, true, 0},
    {"/multi elsewhere is ignored", u"a.txt|/multi|", false, {Open(u"a.txt")}, 0, false, 0},
    {"a held Ctrl asks for a new window", u"a.txt|", true, {Open(u"a.txt")}, 0, true, 0},
    {"an empty item is skipped, not the end",
     u"a.txt||b.txt|",
     false,
     {Open(u"a.txt"), Open(u"b.txt")},
     0,
     false,
     0},
    {"the last item needs no bar", u"a.txt|b.txt", false, {Open(u"a.txt"), Open(u"b.txt")}, 0, false, 0},
    {"a path that exists is a path",
     u"/Root/a.txt|/R|",
     false,
     {Open(u"/R"), Open(u"/Root/a.txt")},
     0,
     false,
     0},
    {"only a switch's whole form is a switch",
     u"/Rx|/HEXA|/Cat|",
     false,
     {Open(u"/Cat"), Open(u"/HEXA"), Open(u"/Rx")},
     0,
     false,
     0},
    {"a bad line value is reported and ignored alone",
     u"/L:ten|/L:|a.txt|",
     false,
     {Open(u"a.txt")},
     0,
     false,
     2},
    {"a bad code page is reported and ignored alone",
     u"/CP=abc|/CP=0|/L:3|a.txt|",
     false,
     {Open(u"a.txt")},
     3,
     false,
     2},
    {"nothing at all", u"", false, {}, 0, false, 0},
};

// Each row becomes a test of its own, so a new row in the table needs no other change.
INSTANTIATE_TEST_SUITE_P(Table, CommandLinePlan, testing::ValuesIn(kPlanCases));

TEST(CommandLineHandOver, NamesBecomeAbsoluteAndSwitchesPassUnchanged)
{
    // A relative name is put behind the folder; an argument that starts with a slash stays as it
    // is, which covers switches and absolute paths alike.
    EXPECT_EQ(zelvo::HandOverText({u"a.txt", u"/L:10"}, u"/work"), u"/work/a.txt|/L:10|");
    // The root folder must not give "//sub/b.txt". An empty argument still gets its bar, hence the
    // two bars at the end.
    EXPECT_EQ(zelvo::HandOverText({u"sub/b.txt", u"/abs/c.txt", u""}, u"/"), u"/sub/b.txt|/abs/c.txt||");
    // A first argument with "--" in it does not empty the text.
    EXPECT_EQ(zelvo::HandOverText({u"--x", u"a", u"b"}, u"/w"), u"/w/--x|/w/a|/w/b|");
    EXPECT_EQ(zelvo::HandOverText({}, u"/w"), u"");
}

TEST(CommandLineFrames, RoundTripAndRefuseBadLengths)
{
    // The last character lies outside the 16-bit range and takes two units, so a surrogate pair
    // has to survive the round trip.
    std::string bytes = zelvo::EncodeHandOverFrame(zelvo::kHandOverPaste, u"x\u00e9\U0001F600");
    // Taken before the second frame is added: it is both the length of the first and the offset of
    // the second.
    const std::size_t first = bytes.size();
    bytes += zelvo::EncodeHandOverFrame(zelvo::kHandOverFiles, u"");
    zelvo::HandOverFrame frame;
    std::size_t used = 0;
    // Nine bytes are the whole 8-byte header and one byte of the text.
    EXPECT_EQ(zelvo::ReadHandOverFrame(std::string_view(bytes).substr(0, 9), frame, used),
              zelvo::FrameRead::Incomplete);
    EXPECT_EQ(zelvo::ReadHandOverFrame(std::string_view(bytes).substr(0, first - 1), frame, used),
              zelvo::FrameRead::Incomplete);
    ASSERT_EQ(zelvo::ReadHandOverFrame(bytes, frame, used), zelvo::FrameRead::Complete);
    // The buffer holds two frames, but a read takes one and tells how far it got, so the caller
    // can go on from there.
    EXPECT_EQ(used, first);
    EXPECT_EQ(frame.code, zelvo::kHandOverPaste);
    EXPECT_EQ(frame.text, u"x\u00e9\U0001F600");
    ASSERT_EQ(zelvo::ReadHandOverFrame(std::string_view(bytes).substr(first), frame, used),
              zelvo::FrameRead::Complete);
    EXPECT_EQ(used, 8u);
    EXPECT_EQ(frame.code, zelvo::kHandOverFiles);
    EXPECT_EQ(frame.text, u"");

    // A length of 3 cannot hold whole 16-bit units, so it is refused from the header alone.
    const std::string odd = zelvo::EncodeHandOverAnswer(1001) + zelvo::EncodeHandOverAnswer(3);
    EXPECT_EQ(zelvo::ReadHandOverFrame(odd, frame, used), zelvo::FrameRead::Invalid);
    // Each kind has its own limit, checked as soon as the length is there.
    struct Case {
        std::uint32_t code, length;
        zelvo::FrameRead read;
    };
    // Each limit is tried at its exact value and 2 above it, which keeps the length even so that
    // only the limit can refuse it. 0xFFFFFFFE is the largest even 32-bit length: adding the 8
    // header bytes in 32 bits would wrap to 6 and look small.
    const Case cases[] = {
        {zelvo::kHandOverFiles, zelvo::kHandOverMaxFileListBytes, zelvo::FrameRead::Incomplete},
        {zelvo::kHandOverFiles, zelvo::kHandOverMaxFileListBytes + 2, zelvo::FrameRead::Invalid},
        {zelvo::kHandOverPaste, zelvo::kHandOverMaxPasteBytes, zelvo::FrameRead::Incomplete},
        {zelvo::kHandOverPaste, zelvo::kHandOverMaxPasteBytes + 2, zelvo::FrameRead::Invalid},
        {zelvo::kHandOverPaste, 64u << 20, zelvo::FrameRead::Invalid},
        {zelvo::kHandOverPaste, 0xFFFFFFFEu, zelvo::FrameRead::Invalid},
        {7, zelvo::kHandOverMaxOtherBytes, zelvo::FrameRead::Incomplete},
        {7, zelvo::kHandOverMaxOtherBytes + 2, zelvo::FrameRead::Invalid},
    };
    for (const Case& c : cases) {
        // No text follows the header, so Incomplete here means that the length was accepted.
        const std::string header =
            zelvo::EncodeHandOverAnswer(c.code) + zelvo::EncodeHandOverAnswer(c.length);
        EXPECT_EQ(zelvo::ReadHandOverFrame(header, frame, used), c.read) << c.code << " " << c.length;
    }
    EXPECT_LT(zelvo::kHandOverMaxFileListBytes, zelvo::kHandOverMaxPasteBytes);
    EXPECT_EQ(zelvo::ReadHandOverAnswer(zelvo::EncodeHandOverAnswer(2001)), 2001u);
    EXPECT_EQ(zelvo::ReadHandOverAnswer("ab"), std::nullopt);
}

} // namespace

namespace {

// Sets environment variables for a scope (nullptr: unset) and puts back what was there.
class ScopedVariables {
public:
    ScopedVariables(std::initializer_list<std::pair<const char*, const char*>> values)
    {
        for (const auto& [name, value] : values) {
            // The old value must be read and copied before Set, which may invalidate the pointer
            // from getenv. List a name once only: restoring runs in list order, so a repeated name
            // would end at its first new value.
            const char* before = std::getenv(name);
            kept_.emplace_back(name, before ? std::optional<std::string>(before) : std::nullopt);
            Set(name, value);
        }
    }
    ~ScopedVariables()
    {
        for (const auto& [name, value] : kept_)
            Set(name.c_str(), value ? value->c_str() : nullptr);
    }
    // A copy would restore the variables a second time, at the end of its own life.
    ScopedVariables(const ScopedVariables&) = delete;
    ScopedVariables& operator=(const ScopedVariables&) = delete;

private:
    static void Set(const char* name, const char* value)
    {
        // Null removes the variable while "" sets it to an empty text; the display cases need
        // both.
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> kept_;
};

} // namespace

// The socket a start looks for belongs to its display: each display its own name, one display
// one name whatever screen of it the start names, and no display the name it always had.
TEST(HandOverSocket, EachDisplayHasItsOwnAndOneDisplayOne)
{
    struct Case {
        const char* x11;
        const char* wayland;
        std::string tag;
    };
    // Example: ":95.0" loses its screen and the colon becomes "_3A", its hex code, giving "_3A95".
    // The underscore is escaped as well, so a host name cannot imitate an escape. A Wayland name
    // wins over DISPLAY, but an empty one counts as unset.
    const Case cases[] = {
        {":95", nullptr, "_3A95"},
        {":95.0", nullptr, "_3A95"},
        {":96", nullptr, "_3A96"},
        {"localhost:10.0", nullptr, "localhost_3A10"},
        {"host_x:1", nullptr, "host_5Fx_3A1"},
        {":0", "wayland-1", "wayland-1"},
        {":0", "", "_3A0"},
        {nullptr, nullptr, ""},
        {"", nullptr, ""},
    };
    std::string uid;
    {
        // With no display the path ends in the user's number, so the text after the last hyphen is
        // that number. A tag would add a hyphen of its own and spoil this.
        const ScopedVariables none({{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}});
        const std::string path = zelvo::HandOverSocketPath("Zelvo");
        uid = path.substr(path.rfind('-') + 1);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.x11 ? c.x11 : "(unset)") + " / " + (c.wayland ? c.wayland : "(unset)"));
        const ScopedVariables display({{"DISPLAY", c.x11}, {"WAYLAND_DISPLAY", c.wayland}});
        EXPECT_EQ(zelvo::HandOverDisplayTag(), c.tag);
        const std::string path = zelvo::HandOverSocketPath("Zelvo");
        const std::string name = path.substr(path.rfind('/') + 1);
        EXPECT_EQ(name, "Zelvo-" + uid + (c.tag.empty() ? "" : "-" + c.tag));
    }
    // A display given by the path of its socket is cut to a hash, each path its own.
    std::vector<std::string> tags;
    // The paths differ in their last character only, so merely cutting them short would give both
    // the same tag.
    for (const char* wayland :
         {"/run/user/1000/a-rather-long-socket-name-0", "/run/user/1000/a-rather-long-socket-name-1"}) {
        const ScopedVariables display({{"DISPLAY", ":0"}, {"WAYLAND_DISPLAY", wayland}});
        tags.push_back(zelvo::HandOverDisplayTag());
        EXPECT_LE(tags.back().size(), 32u);
    }
    EXPECT_NE(tags[0], tags[1]);
}

// A runtime folder so deep that the socket's path would not fit a socket address is passed over
// for the next folder, as a missing one is: listening there would fail and every start would
// open a window of its own.
TEST(HandOverSocket, AFolderTooDeepForASocketIsPassedOver)
{
    const std::filesystem::path base = std::filesystem::temp_directory_path() / "zelvo-socket-test";
    // This one component is already longer than the 108 bytes of a socket path on Linux, wherever
    // the temporary folder lies.
    const std::filesystem::path deep = base / std::string(120, 'd');
    std::filesystem::create_directories(deep);
    // A named string, because the cases keep pointers into it.
    const std::string shallow = base.string();
    struct Case {
        const char* runtime;
        const char* tmp;
        std::string folder;
    };
    // The order tried is the runtime folder, then TMPDIR, then /tmp; the last is reached when the
    // others are too deep or unset.
    const Case cases[] = {
        {shallow.c_str(), nullptr, shallow},
        {deep.c_str(), shallow.c_str(), shallow},
        {deep.c_str(), deep.c_str(), "/tmp"},
        {deep.c_str(), nullptr, "/tmp"},
    };
    for (const Case& c : cases) {
        const ScopedVariables folders({{"XDG_RUNTIME_DIR", c.runtime},
                                       {"TMPDIR", c.tmp},
                                       {"DISPLAY", ":95"},
                                       {"WAYLAND_DISPLAY", nullptr}});
        const std::string path = zelvo::HandOverSocketPath("Zelvo");
        SCOPED_TRACE(path);
        // Strictly less, to leave room for the closing zero.
        EXPECT_LT(path.size(), sizeof(sockaddr_un::sun_path));
        EXPECT_EQ(path.substr(0, path.rfind('/')), c.folder);
        EXPECT_EQ(path.substr(path.rfind('/') + 1), "Zelvo-" + std::to_string(::getuid()) + "-_3A95");
    }
    // Reached after failed expectations too, since EXPECT does not leave the test.
    std::filesystem::remove_all(base);
}

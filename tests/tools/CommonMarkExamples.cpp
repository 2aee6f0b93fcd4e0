// Runs the examples of the CommonMark standard (its example file, as JSON) through
// zelvo-markdown and compares the HTML. Where the engine settles a rule differently, the
// example is named in the expected-failure list with the reason; an example outside the list
// that fails, and an example in the list that passes, fail the run. Heading ids are taken out
// before comparing, as the standard writes headings without them.
//   zelvo_commonmark_examples TOOL EXAMPLES.json EXPECTED-FAILURES.txt WORK-FOLDER
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace {

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void Replace(std::string& text, const std::string& from, const std::string& to)
{
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
        text.replace(at, from.size(), to);
}

std::string Quoted(const std::string& path)
{
    std::string out = "'";
    for (char c : path)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Example number -> reason. Lines: the number, white space, the reason; "#" starts a comment.
std::map<int, std::string> ReadExpectedFailures(const std::filesystem::path& path)
{
    std::map<int, std::string> expected;
    std::istringstream lines(ReadFile(path));
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        std::size_t end = 0;
        const int number = std::stoi(line, &end);
        expected[number] = line.substr(end);
    }
    return expected;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5) {
        std::cerr
            << "usage: zelvo_commonmark_examples TOOL EXAMPLES.json EXPECTED-FAILURES.txt WORK-FOLDER\n";
        return 2;
    }
    const std::string tool = argv[1];
    const nlohmann::json examples = nlohmann::json::parse(ReadFile(argv[2]));
    const std::map<int, std::string> expected = ReadExpectedFailures(argv[3]);
    const std::filesystem::path work = argv[4];
    std::filesystem::create_directories(work);
    const std::regex headingId(R"~(<h([1-6]) id="[^"]*">)~");

    int passed = 0;
    int unexpected = 0;
    std::set<int> seen;
    for (const auto& example : examples) {
        const int number = example.at("example").get<int>();
        seen.insert(number);
        std::string markdown = example.at("markdown").get<std::string>();
        std::string html = example.at("html").get<std::string>();
        Replace(markdown, "\u2192", "\t");
        Replace(html, "\u2192", "\t");
        const std::filesystem::path input = work / ("example-" + std::to_string(number) + ".md");
        const std::filesystem::path output = work / ("example-" + std::to_string(number) + ".html");
        std::ofstream(input, std::ios::binary) << markdown;
        const std::string command =
            Quoted(tool) + " --unsafe " + Quoted(input.string()) + " > " + Quoted(output.string());
        if (std::system(command.c_str()) != 0) {
            std::cout << "example " << number << ": the tool failed\n";
            ++unexpected;
            continue;
        }
        const std::string actual = std::regex_replace(ReadFile(output), headingId, "<h$1>");
        const bool pass = actual == html;
        passed += pass ? 1 : 0;
        const bool listed = expected.contains(number);
        if (!pass && !listed) {
            ++unexpected;
            std::cout << "example " << number << " (" << example.at("section").get<std::string>()
                      << ") fails:\n--- markdown\n"
                      << markdown << "--- expected\n"
                      << html << "--- actual\n"
                      << actual << "---\n";
        } else if (pass && listed) {
            ++unexpected;
            std::cout << "example " << number << " passes but is listed as failing: take it off the list\n";
        }
    }
    for (const auto& [number, reason] : expected)
        if (!seen.contains(number)) {
            ++unexpected;
            std::cout << "example " << number << " is listed but does not exist\n";
        }
    std::cout << passed << " of " << examples.size() << " CommonMark examples pass; " << expected.size()
              << " are listed as expected failures\n";
    if (unexpected > 0) {
        std::cout << unexpected << " unexpected results\n";
        return 1;
    }
    return 0;
}

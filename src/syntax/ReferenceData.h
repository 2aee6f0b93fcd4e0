#pragma once
// The parsed JSON reference files of the completion lists and hints: the CSS properties
// (css.json) and the HTML elements (<syntax>.Json). Parsing is the costly step, so one
// document per kind is kept for the whole process and parsed again only when the file it
// came from is another one: another path, write time or size. Only the user-interface
// thread asks for them.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace zelvo {

enum class ReferenceKind { Css, Html };

// Where a data file that is not valid JSON is told about; the message names the file and
// the byte at which the parser gave up.
using DataErrorReport = std::function<void(const std::u16string& message)>;

// The document of the file at Path, or null when the file is missing or not valid JSON.
// A file that is not valid JSON is reported once per path and write time (Report may be
// empty). A file without a byte-order mark is read as UTF-8.
std::shared_ptr<const nlohmann::json> ReferenceDocument(ReferenceKind Kind, std::u16string_view Path,
                                                        const DataErrorReport& Report);

// Forgets the kept documents and the reports made (tests start from nothing).
void ForgetReferenceDocuments();

} // namespace zelvo

#pragma once
// Editing sessions (EditingSession.h) with the background thread at work beside them, as in
// the window: a shipped definition installed by the definition loader, the thread's waits cut
// to nothing so that its rescans and fold scans overlap every edit, undo and redo, and the
// calls it hands over run between the steps. A page starts from markup of its own (tags
// nested and across rows, a comment, a server section) with its tag pairs highlighted, so
// that the tag checks follow the caret and the typing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zelvo::fuzz {

enum class ThreadedDefinition { Cpp, Page };

// Empty when every check held, else what broke (RunEditingSession's report).
std::string RunThreadedEditingSession(const std::uint8_t* data, std::size_t size,
                                      ThreadedDefinition definition = ThreadedDefinition::Cpp);

// A session given as a script (RunEditingScript's steps) beside the thread, which runs no job
// pass while a step runs and after every step runs every job due and hands its results over
// before the next one: the folds the steps meet are the same on every run, so that a threaded
// session that broke can be kept as its shrunk script. Once the thread has settled after a
// step, every row that no closed fold holds must show the fold marks its scans found.
// A page starts from its own markup whatever the document.
std::string RunSettledThreadedScript(ThreadedDefinition definition, std::u16string_view document,
                                     std::uint8_t modes, const std::vector<std::u16string>& steps);
// The same with the thread held back after the steps marked in heldAfter (by their place among
// the steps, the undo and redo of everything after them): it meets their rows and hands its
// results over only after the next step not marked, as a thread that was slow to come does.
std::string RunScheduledThreadedScript(ThreadedDefinition definition, std::u16string_view document,
                                       std::uint8_t modes, const std::vector<std::u16string>& steps,
                                       const std::vector<bool>& heldAfter);
// RunThreadedEditingSession with the thread held back as there, after the steps a generator
// seeded with holdSeed picks (about one in three); a report names them by their place.
std::string RunHeldBackThreadedEditingSession(const std::uint8_t* data, std::size_t size,
                                              ThreadedDefinition definition, std::uint32_t holdSeed);

} // namespace zelvo::fuzz

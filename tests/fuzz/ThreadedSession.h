#pragma once
// Editing sessions (EditingSession.h) with the background thread at work beside them, as in
// the window: the shipped C++ definition installed by the definition loader, the thread's
// waits cut to nothing so that its rescans and fold scans overlap every edit, undo and redo,
// and the calls it hands over run between the steps.
#include <cstddef>
#include <cstdint>
#include <string>

namespace zelvo::fuzz {

// Empty when every check held, else what broke (RunEditingSession's report).
std::string RunThreadedEditingSession(const std::uint8_t* data, std::size_t size);

} // namespace zelvo::fuzz

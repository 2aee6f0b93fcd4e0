#pragma once
// SIGTERM and SIGHUP reach the event loop through a self-pipe: the handler only writes a
// byte, and the UI thread runs the reaction.
#include <functional>

namespace zelvo {

// Installs the handlers once per process; later calls replace the reaction. False when the
// pipe or a handler could not be set up.
bool InstallTerminationSignals(std::function<void()> reaction);

} // namespace zelvo

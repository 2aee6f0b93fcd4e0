/*
 * Turns termination signals into a callback on the Qt event loop: the handler writes to one end of
 * a non-blocking socket pair, and a notifier on the other end runs the stored reaction.
 */
#include "app/forms/TerminationSignals.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zelvo {

namespace {

int gSignalPipe[2] = {-1, -1};
std::function<void()>* gReaction = nullptr;

extern "C" void OnTerminationSignal(int)
{
    const char byte = 1;
    // Only async-signal-safe calls here; a full pipe already holds a wake-up.
    [[maybe_unused]] const auto written = ::write(gSignalPipe[0], &byte, 1);
}

} // namespace

bool InstallTerminationSignals(std::function<void()> reaction)
{
    if (!gReaction)
        gReaction = new std::function<void()>();
    *gReaction = std::move(reaction);
    // A later call has only swapped the reaction; the sockets, notifier and handlers stay.
    if (gSignalPipe[0] >= 0)
        return true;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, gSignalPipe) != 0)
        return false;
    auto* notifier = new QSocketNotifier(gSignalPipe[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char bytes[16];
        // Reading until nothing is left lets several signals that arrive together run the reaction
        // once. The non-blocking socket ends the loop instead of waiting for more.
        while (::read(gSignalPipe[1], bytes, sizeof bytes) > 0) {
        }
        if (gReaction && *gReaction)
            (*gReaction)();
    });
    struct sigaction action = {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    return ::sigaction(SIGTERM, &action, nullptr) == 0 && ::sigaction(SIGHUP, &action, nullptr) == 0;
}

} // namespace zelvo

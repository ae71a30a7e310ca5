/*
 * Turns SIGTERM and SIGINT into a number in an atomic that the program polls. The constructor
 * saves the previous handlers in file-level variables and the destructor restores them, so two
 * objects must not overlap: the second would save OnStopSignal as the previous handler.
 */
#include "platform/core/StopSignal.h"

#include <signal.h>

#include <atomic>
#include <cstdio>

namespace Platform {

namespace {

std::atomic<int> received{0};
struct sigaction previousTerm {};
struct sigaction previousInt {};

extern "C" void OnStopSignal(int signal) {
    received.store(signal);
}

}  // namespace

StopSignals::StopSignals() {
    received.store(0);
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // Restartable system calls resume after the signal instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, &previousTerm);
    ::sigaction(SIGINT, &action, &previousInt);
}

StopSignals::~StopSignals() {
    ::sigaction(SIGTERM, &previousTerm, nullptr);
    ::sigaction(SIGINT, &previousInt, nullptr);
}

int StopSignals::Received() {
    return received.load();
}

const char* StopSignals::Name(int signal) {
    if (signal == SIGTERM)
        return "SIGTERM";
    if (signal == SIGINT)
        return "SIGINT";
    // The text holds until this thread next names another such signal.
    static thread_local char other[24];
    std::snprintf(other, sizeof other, "signal %d", signal);
    return other;
}

}  // namespace Platform

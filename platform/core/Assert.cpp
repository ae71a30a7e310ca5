/*
 * Routes failed checks through one process-wide handler, held in an atomic so that it can be
 * swapped while other threads report.
 */
#include "platform/core/Assert.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace Platform {

namespace {

bool DefaultHandler(const char* condition, const char* message, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: internal check failed: %s (%s)\n", file, line, condition, message);
    std::fflush(stderr);
    return true;
}

std::atomic<AssertHandler> gHandler{DefaultHandler};

}  // namespace

AssertHandler SetAssertHandler(AssertHandler handler) {
    // Null is turned into the default before it is stored, so AssertFailed can call what it loads
    // without a test.
    return gHandler.exchange(handler ? handler : DefaultHandler);
}

bool AssertFailed(const char* condition, const char* message, const char* file, int line) {
    if (gHandler.load()(condition, message, file, line))
        std::abort();
    return false;
}

}  // namespace Platform

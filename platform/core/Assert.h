// The assert tier: checks of the engine's own invariants (handle and component bookkeeping),
// never of content or of a caller's input (those are logged and skipped). A failed check calls
// the assert handler with the condition, a message, file and line. The default handler prints
// them to stderr and aborts; tests install one that records the failure and returns, and the
// checked code then takes its safe way out. Checks are on in every build: they guard bookkeeping,
// not per-frame work.
#pragma once

namespace Platform {

// Answers true to abort the process, false to carry on.
using AssertHandler = bool (*)(const char* condition, const char* message, const char* file,
                               int line);

// Installs `handler` (nullptr: the default) and answers the one it replaces.
AssertHandler SetAssertHandler(AssertHandler handler);

// Calls the handler; aborts when it says so. Answers false, so a check reads as a condition.
bool AssertFailed(const char* condition, const char* message, const char* file, int line);

}  // namespace Platform

// True when `condition` holds; otherwise reports it and (unless the handler carries on) aborts.
// Use as a statement, or as `if (!SD_ASSERT(ok, "why")) return;` where there is a safe way out.
#define SD_ASSERT(condition, message) \
    (static_cast<bool>(condition) ||  \
     ::Platform::AssertFailed(#condition, message, __FILE__, __LINE__))

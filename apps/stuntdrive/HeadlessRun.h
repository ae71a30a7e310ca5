// HeadlessRun: the run without a window: fixed frames of 1/60 s on the simulated clock, with the
// automation script and report when asked for.
#pragma once

#include "apps/stuntdrive/Options.h"
#include "apps/stuntdrive/RunObserver.h"

namespace Platform {
class Engine;
}

namespace StuntDrive {

// Loads the script named by the options (if any) before anything runs: a malformed one is
// reported on stderr and gives 2. Returns the exit status of the run. `observer` may be null.
int RunHeadless(Platform::Engine& engine, const Options& options, RunObserver* observer = nullptr);

}  // namespace StuntDrive

// StopSignal: SIGTERM and SIGINT as a request to stop. While a StopSignals object lives, either
// signal only sets a flag; the run's loop reads it every frame and ends the run the ordinary way
// (report written, store closed). Made before SDL starts its video, it also keeps SDL from
// taking the two signals for itself (SDL leaves a signal alone when it already has a handler).
#pragma once

namespace Platform {

class StopSignals {
public:
    StopSignals();   // installs the handlers (and clears a signal received before)
    ~StopSignals();  // puts the previous handlers back
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    // The signal received since, or 0.
    static int Received();
    // "SIGTERM", "SIGINT" (or "signal N").
    static const char* Name(int signal);
};

}  // namespace Platform

/*
 * Finds an engine's haptics service, and on a miss installs a RecordingHaptics through the same
 * Install that takes real backends. Current may be called only while an engine is current, as it
 * dereferences that pointer.
 */
#include "platform/haptics/Haptics.h"

#include <algorithm>

#include "platform/engine/Engine.h"
#include "platform/haptics/RecordingHaptics.h"

namespace Platform {

Haptics& Haptics::Of(Engine& engine) {
    if (auto* h = engine.GetService<Haptics>())
        return *h;
    return Install(engine, nullptr);
}

Haptics& Haptics::Current() {
    return Of(*Engine::Current());
}

Haptics& Haptics::Install(Engine& engine, std::unique_ptr<Haptics> backend) {
    if (!backend)
        backend = std::make_unique<RecordingHaptics>();
    return engine.AddService<Haptics>(std::move(backend));
}

int RecordingHaptics::Count(HapticFeedback feedback) const {
    return int(std::count(played_.begin(), played_.end(), feedback));
}

}  // namespace Platform

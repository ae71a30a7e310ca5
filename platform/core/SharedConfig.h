// SharedConfig<T>: the process-wide copy of a configuration the game reads from its content (the
// ad identifiers, the app's addresses). Loaded at the first use by the loader given there, which
// answers the configuration to use (and logs what was wrong with the file); tests set their own
// or reset it so the next use loads again. Main thread only.
#pragma once

#include <memory>
#include <utility>

namespace Platform {

template <class T>
class SharedConfig {
public:
    // The configuration, loaded by `load()` when there is none yet.
    template <class Load>
    const T& Get(Load&& load) {
        if (!slot_)
            slot_ = std::make_unique<T>(std::forward<Load>(load)());
        return *slot_;
    }
    void Set(T config) { slot_ = std::make_unique<T>(std::move(config)); }
    void Reset() { slot_.reset(); }

private:
    std::unique_ptr<T> slot_;
};

}  // namespace Platform

// ConsentStore: where the simulated consent module keeps the player's consent choice, apart
// from the game's preference store (the SDK owns it). MemoryConsentStore for tests and runs
// without a data folder; FileConsentStore keeps one small JSON file, written whole to a temporary
// file and renamed over the old one (mode 0600). A file that cannot be read as a choice is
// reported with its name and treated as no choice. Main thread only.
#pragma once

#include <optional>
#include <string>

namespace Platform::Ads {

enum class ConsentChoice { Granted, Denied };

class ConsentStore {
public:
    virtual ~ConsentStore() = default;
    virtual std::optional<ConsentChoice> Load() = 0;
    virtual void Save(ConsentChoice choice) = 0;
};

class MemoryConsentStore final : public ConsentStore {
public:
    std::optional<ConsentChoice> Load() override { return choice_; }
    void Save(ConsentChoice choice) override { choice_ = choice; }

private:
    std::optional<ConsentChoice> choice_;
};

class FileConsentStore final : public ConsentStore {
public:
    explicit FileConsentStore(std::string path)
        : path_(std::move(path)), tempPath_(path_ + ".tmp") {}
    std::optional<ConsentChoice> Load() override;
    void Save(ConsentChoice choice) override;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    std::string tempPath_;  // written first, then renamed over path_
};

}  // namespace Platform::Ads

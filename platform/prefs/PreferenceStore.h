// PreferenceStore: the persistent key-value store of integers, floats and strings under string
// keys. A key holds one value of one type; reading it as another type yields the default.
// Backends: SqlitePreferenceStore (shipped) and MemoryPreferenceStore (tests). Every write is
// committed before the setter returns; reads come from an in-memory mirror. Main thread only.
// The static facade `Prefs` reaches the current engine's store.
//
// The mirror keeps spare entries made with the store: kSpareKeys for short keys (held inside
// the key's string, as a new entry would hold them, so reads stay as fast) and kSpareKeys with
// heap room for a key of up to kKeyRoom characters. The first write of a new key in play (a
// mission finished, a level's best) takes one instead of allocating, and a deleted key's entry
// goes back to the spares.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Platform {

using PrefValue = std::variant<int32_t, float, std::string>;

class PreferenceStore {
public:
    static constexpr size_t kSpareKeys = 32;
    static constexpr size_t kKeyRoom = 64;

    PreferenceStore();
    virtual ~PreferenceStore() = default;

    int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;
    bool HasKey(std::string_view key) const;

    void SetInt(std::string_view key, int32_t value) { Write(key, PrefValue(value)); }
    void SetFloat(std::string_view key, float value) { Write(key, PrefValue(value)); }
    void SetString(std::string_view key, std::string_view value) {
        Write(key, PrefValue(std::string(value)));
    }
    void DeleteKey(std::string_view key) { Erase(key); }

    // Every key with its value, sorted by key (reports, tests).
    const std::map<std::string, PrefValue, std::less<>>& All() const { return mirror_; }

protected:
    // Commits one value durably, then updates the mirror; false (logged) when the backend failed,
    // in which case the mirror still takes the value so the running game stays consistent.
    virtual bool Commit(std::string_view key, const PrefValue& value) = 0;
    virtual bool CommitErase(std::string_view key) = 0;
    using Mirror = std::map<std::string, PrefValue, std::less<>>;
    Mirror mirror_;

private:
    void Write(std::string_view key, PrefValue value);
    void Erase(std::string_view key);

    std::vector<Mirror::node_type> shortSpares_, longSpares_;
};

// Keeps everything in memory; nothing survives the process.
class MemoryPreferenceStore final : public PreferenceStore {
protected:
    bool Commit(std::string_view, const PrefValue&) override { return true; }
    bool CommitErase(std::string_view) override { return true; }
};

// Static facade over the current engine's store.
class Prefs {
public:
    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static bool HasKey(std::string_view key);
    static void SetInt(std::string_view key, int32_t value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static void DeleteKey(std::string_view key);
    static PreferenceStore& Current();
};

}  // namespace Platform

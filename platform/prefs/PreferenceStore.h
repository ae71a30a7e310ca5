// PreferenceStore: the persistent key-value store of integers, floats and strings under string
// keys. A key holds one value of one type; reading it as another type yields the default.
// Backends: SqlitePreferenceStore (shipped) and MemoryPreferenceStore (tests). Reads come from an
// in-memory mirror, which takes every write at once. Main thread only. The static facade `Prefs`
// reaches the current engine's store.
//
// Commits: a write is committed before the setter returns, except
// - inside a PrefsTransaction, where every write waits for the outermost transaction's end and
//   all of them are committed together, so a crash leaves all of them or none;
// - while saving fails (the file is locked by another program, the disk is full): the changes are
//   kept, the failure is logged once, and Retry (called by the engine every frame) tries again,
//   at most every kRetrySeconds, committing everything kept in one go; the success is logged.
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
#include <span>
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
    // How often kept changes are tried again, in the engine's unscaled seconds.
    static constexpr double kRetrySeconds = 0.25;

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

    // The stored value of `key` whatever its type, or null (a caller that must tell a value of
    // another type from an absent one).
    const PrefValue* Find(std::string_view key) const;

    // Every key with its value, sorted by key (reports, tests).
    const std::map<std::string, PrefValue, std::less<>>& All() const { return mirror_; }

    // Changes not yet committed (kept after a failed commit, or inside a transaction).
    size_t Uncommitted() const { return writes_.size() + erases_.size(); }
    // The last commit failed and its changes are kept.
    bool SavingFails() const { return failing_; }
    // Tries the kept changes again when the last try is kRetrySeconds old (`now` in the engine's
    // unscaled seconds); nothing to do costs a test.
    void Retry(double now) {
        if (failing_ && depth_ == 0 && !(now - lastTry_ < kRetrySeconds))
            RetryNow(now);
    }
    // Commits whatever is uncommitted now (outside a transaction); true when nothing is left.
    bool Flush();

protected:
    using Mirror = std::map<std::string, PrefValue, std::less<>>;
    using Entry = Mirror::value_type;
    // Commits every change in one transaction: the entries of `writes` with the values the
    // mirror holds, and the deletion of each key of `erases` (no key is in both). True when all
    // of it is durable; false with the reason when none of it is.
    virtual bool CommitChanges(std::span<const Entry* const> writes,
                               std::span<const std::string> erases, std::string& reason) = 0;
    // Where the store keeps its data, for log lines.
    virtual std::string Location() const { return "memory"; }
    Mirror mirror_;

private:
    friend class PrefsTransaction;
    void Write(std::string_view key, PrefValue value);
    void Erase(std::string_view key);
    void Keep(const Entry& entry);
    void CommitNow();
    void RetryNow(double now);

    std::vector<Mirror::node_type> shortSpares_, longSpares_;
    // What is not committed yet: mirror entries (stable while they are in the mirror) and keys
    // to delete. A key is in one list at most.
    std::vector<const Entry*> writes_;
    std::vector<std::string> erases_;
    int depth_ = 0;
    bool failing_ = false;
    double lastTry_ = 0;
};

// Several writes committed as one: from construction to destruction nothing reaches the disk,
// then everything at once. Transactions nest; the outermost one commits. Reads see each write
// at once. For writes that only make sense together (the price paid and the car owned).
class PrefsTransaction {
public:
    // On the current engine's store.
    PrefsTransaction();
    explicit PrefsTransaction(PreferenceStore& store);
    ~PrefsTransaction();
    PrefsTransaction(const PrefsTransaction&) = delete;
    PrefsTransaction& operator=(const PrefsTransaction&) = delete;

private:
    PreferenceStore& store_;
};

// Keeps everything in memory; nothing survives the process.
class MemoryPreferenceStore final : public PreferenceStore {
protected:
    bool CommitChanges(std::span<const Entry* const>, std::span<const std::string>,
                       std::string&) override {
        return true;
    }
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

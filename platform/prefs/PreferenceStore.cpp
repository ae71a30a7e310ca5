/*
 * Keeps preferences in an in-memory map that answers the reads, and saves changes through
 * CommitChanges. Write and Erase change the map at once and queue the entry or key, then commit
 * unless a PrefsTransaction is open or saving is failing. A failed commit leaves the queues as
 * they are, and RetryNow or Flush tries them again. The Prefs functions forward to the running
 * engine's store, or to one held in memory when there is no engine.
 */
#include "platform/prefs/PreferenceStore.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

namespace Platform {

namespace {
// The longest key a string holds without memory of its own.
const size_t kShortKey = std::string().capacity();
}  // namespace

// Builds map nodes ahead of time, half with short keys and half with room for long ones, so that
// Write can add a key without allocating a node. Extracting each node empties `maker`, which lets
// the next emplace use the same default key.
PreferenceStore::PreferenceStore() {
    writes_.reserve(kSpareKeys);
    shortSpares_.reserve(kSpareKeys);
    longSpares_.reserve(kSpareKeys);
    Mirror maker;
    for (size_t i = 0; i < 2 * kSpareKeys; ++i) {
        maker.emplace();
        Mirror::node_type node = maker.extract(maker.begin());
        if (i < kSpareKeys) {
            shortSpares_.push_back(std::move(node));
        } else {
            node.key().reserve(kKeyRoom);
            longSpares_.push_back(std::move(node));
        }
    }
}

int32_t PreferenceStore::GetInt(std::string_view key, int32_t defaultValue) const {
    auto it = mirror_.find(key);
    if (it == mirror_.end())
        return defaultValue;
    // A value stored under another type is not converted: asking for an int where a float was
    // saved gives the default.
    const int32_t* v = std::get_if<int32_t>(&it->second);
    return v ? *v : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    auto it = mirror_.find(key);
    if (it == mirror_.end())
        return defaultValue;
    const float* v = std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = mirror_.find(key);
    if (it == mirror_.end())
        return std::string(defaultValue);
    const std::string* v = std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return mirror_.contains(key);
}

// The pointer leads into the map: a later Write to the key changes the value behind it, and after
// an Erase the node may be reused for another key.
const PrefValue* PreferenceStore::Find(std::string_view key) const {
    auto it = mirror_.find(key);
    return it == mirror_.end() ? nullptr : &it->second;
}

void PreferenceStore::Write(std::string_view key, PrefValue value) {
    auto it = mirror_.find(key);
    if (it != mirror_.end()) {
        it->second = std::move(value);
    } else {
        // The key is back, so its queued deletion must go, or the next commit would both write and
        // delete it.
        std::erase_if(erases_, [key](const std::string& erased) { return erased == key; });
        std::vector<Mirror::node_type>& spares =
            key.size() <= kShortKey ? shortSpares_ : longSpares_;
        // Only the last spare is looked at. If its key has too little room, or no spare is left,
        // the map allocates a new node.
        if (!spares.empty() && key.size() <= spares.back().key().capacity()) {
            Mirror::node_type node = std::move(spares.back());
            spares.pop_back();
            node.key().assign(key);
            node.mapped() = std::move(value);
            it = mirror_.insert(std::move(node)).position;
        } else {
            it = mirror_.emplace(std::string(key), std::move(value)).first;
        }
    }
    Keep(*it);
    // While saving is failing, a write only queues, so a broken disk is not tried again on every
    // change.
    if (depth_ == 0 && !failing_)
        CommitNow();
}

void PreferenceStore::Erase(std::string_view key) {
    auto it = mirror_.find(key);
    if (it != mirror_.end()) {
        // `writes_` holds pointers to map entries, so this one must leave the queue before its
        // node is taken out and perhaps reused.
        std::erase(writes_, &*it);
        Mirror::node_type node = mirror_.extract(it);
        // Sorted by capacity, not length: a node with long-key room stays a long spare even if it
        // last held a short key.
        std::vector<Mirror::node_type>& spares =
            node.key().capacity() <= kShortKey ? shortSpares_ : longSpares_;
        if (spares.size() < kSpareKeys)
            spares.push_back(std::move(node));
    }
    // Deleted in the file too: a row the mirror skipped as unreadable is still there.
    if (std::find(erases_.begin(), erases_.end(), key) == erases_.end())
        erases_.emplace_back(key);
    if (depth_ == 0 && !failing_)
        CommitNow();
}

// Entries are queued by address, so a key written five times before a commit is queued once and
// saved with its latest value.
void PreferenceStore::Keep(const Entry& entry) {
    if (std::find(writes_.begin(), writes_.end(), &entry) == writes_.end())
        writes_.push_back(&entry);
}

void PreferenceStore::CommitNow() {
    if (Uncommitted() == 0)
        return;
    std::string reason;
    if (CommitChanges(writes_, erases_, reason)) {
        if (failing_) {
            // Logged before the queues are cleared, while there is still something to count.
            Log::Info("[prefs] saved the " + std::to_string(Uncommitted()) +
                      " changes kept in memory to '" + Location() + "'");
        }
        writes_.clear();
        erases_.clear();
        failing_ = false;
        return;
    }
    // Logs only the first failure in a row; `failing_` stays set until a commit succeeds.
    if (!failing_) {
        Log::Error("[prefs] saving is failing: cannot save settings to '" + Location() + "' (" +
                   reason + "); keeping the changes in memory and trying again");
    }
    failing_ = true;
}

void PreferenceStore::RetryNow(double now) {
    lastTry_ = now;
    CommitNow();
}

// Tries even while saving is failing, but refuses inside a transaction, whose changes must go out
// together. True means nothing is left to save.
bool PreferenceStore::Flush() {
    if (depth_ > 0)
        return false;
    CommitNow();
    return Uncommitted() == 0;
}

PrefsTransaction::PrefsTransaction() : PrefsTransaction(Prefs::Current()) {}

PrefsTransaction::PrefsTransaction(PreferenceStore& store) : store_(store) {
    ++store_.depth_;
}

// Transactions nest by count: with two open, closing the inner one takes the depth from 2 to 1 and
// saves nothing, and closing the outer one commits everything queued.
PrefsTransaction::~PrefsTransaction() {
    if (--store_.depth_ == 0 && !store_.failing_)
        store_.CommitNow();
}

// Looked up afresh on each call, so the answer can change when an engine starts or ends. Values
// put in the fallback are not carried over here.
PreferenceStore& Prefs::Current() {
    Engine* engine = Engine::Current();
    if (engine)
        return engine->GetPrefs();
    static MemoryPreferenceStore fallback;
    return fallback;
}

int32_t Prefs::GetInt(std::string_view key, int32_t d) {
    return Current().GetInt(key, d);
}
float Prefs::GetFloat(std::string_view key, float d) {
    return Current().GetFloat(key, d);
}
std::string Prefs::GetString(std::string_view key, std::string_view d) {
    return Current().GetString(key, d);
}
bool Prefs::HasKey(std::string_view key) {
    return Current().HasKey(key);
}
void Prefs::SetInt(std::string_view key, int32_t v) {
    Current().SetInt(key, v);
}
void Prefs::SetFloat(std::string_view key, float v) {
    Current().SetFloat(key, v);
}
void Prefs::SetString(std::string_view key, std::string_view v) {
    Current().SetString(key, v);
}
void Prefs::DeleteKey(std::string_view key) {
    Current().DeleteKey(key);
}

}  // namespace Platform

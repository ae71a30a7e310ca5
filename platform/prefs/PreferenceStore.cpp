#include "platform/prefs/PreferenceStore.h"

#include "platform/engine/Engine.h"

namespace Platform {

namespace {
// The longest key a string holds without memory of its own.
const size_t kShortKey = std::string().capacity();
}  // namespace

PreferenceStore::PreferenceStore() {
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

void PreferenceStore::Write(std::string_view key, PrefValue value) {
    Commit(key, value);
    auto it = mirror_.find(key);
    if (it != mirror_.end()) {
        it->second = std::move(value);
        return;
    }
    std::vector<Mirror::node_type>& spares = key.size() <= kShortKey ? shortSpares_ : longSpares_;
    if (!spares.empty() && key.size() <= spares.back().key().capacity()) {
        Mirror::node_type node = std::move(spares.back());
        spares.pop_back();
        node.key().assign(key);
        node.mapped() = std::move(value);
        mirror_.insert(std::move(node));
    } else {
        mirror_.emplace(std::string(key), std::move(value));
    }
}

void PreferenceStore::Erase(std::string_view key) {
    CommitErase(key);
    auto it = mirror_.find(key);
    if (it == mirror_.end())
        return;
    Mirror::node_type node = mirror_.extract(it);
    std::vector<Mirror::node_type>& spares =
        node.key().capacity() <= kShortKey ? shortSpares_ : longSpares_;
    if (spares.size() < kSpareKeys)
        spares.push_back(std::move(node));
}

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

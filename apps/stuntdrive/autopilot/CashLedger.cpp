#include "apps/stuntdrive/autopilot/CashLedger.h"

#include <algorithm>
#include <typeinfo>

#include "game/driving/HandleTyreGrip.h"
#include "game/driving/SpeedCapture.h"
#include "game/state/GlobalManager.h"
#include "game/ui/UIManager.h"
#include "game/world/Coins.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"

namespace StuntDrive {

using namespace Platform;

namespace {

constexpr float kPaidAir = 0.5f;    // the tyre-grip handler pays a jump from this air time
constexpr float kPaidDrift = 0.5f;  // and a drift longer than this
constexpr int64_t kRescanFrames = 120;

bool Up(const Game::UI::Screen& screen) {
    return screen && screen->GetSceneObject().ActiveInHierarchy();
}

// One pass over each object's components. The three types are final, so the exact type is the
// test GetComponent would make; an object goes into each list once, as with GetComponent.
void Collect(SceneObject& o, std::vector<Ref<SceneObject>>& coins,
             std::vector<Ref<SceneObject>>& zones, std::vector<Ref<Component>>& grips) {
    bool coin = false, zone = false, grip = false;
    for (size_t i = 0; i < o.ComponentCount(); ++i) {
        Component& c = o.ComponentAt(i);
        const std::type_info& type = typeid(c);
        if (!coin && type == typeid(Coins)) {
            coin = true;
            coins.emplace_back(o);
        } else if (!zone && type == typeid(SpeedCapture)) {
            zone = true;
            zones.emplace_back(o);
        } else if (!grip && type == typeid(HandleTyreGrip)) {
            grip = true;
            grips.emplace_back(&c);
        }
    }
    for (size_t i = 0; i < o.ChildCount(); ++i)
        Collect(o.Child(i), coins, zones, grips);
}

}  // namespace

bool CashLedger::Rescan() {
    SceneManager& scenes = engine_.Scenes();
    const int64_t frame = engine_.GetTimeState().frameCount;
    const size_t count = scenes.LoadedCount();
    const uint64_t newest = count > 0 ? scenes.LoadedAt(count - 1).Serial() : 0;
    const bool sameScenes = scannedFrame_ >= 0 && count == listedCount_ && newest == listedNewest_;
    if (sameScenes &&
        (frame - scannedFrame_ < kRescanFrames || ObjectTable::MadeCount() == scannedMade_)) {
        return false;  // nothing made since the last walk: it would find the same pickups
    }
    sceneChange_ = !sameScenes;
    listedCount_ = count;
    listedNewest_ = newest;
    std::vector<const void*>& loaded = loadedNow_;  // kept: a look allocates nothing
    loaded.clear();
    for (size_t i = 0; i < count; ++i)
        loaded.push_back(&scenes.LoadedAt(i));
    loaded.push_back(&scenes.PersistentScene());
    // Scenes come and go all the time in a streamed world (each cell is one, added quietly with
    // no build index): a change of scenes walks only the scenes that came. What is made at run
    // time lands in the game's own scenes (the active one, the persistent one, those loaded by
    // build index), so those are walked again every kRescanFrames frames in which anything was
    // made.
    sortedLoaded_.assign(loaded.begin(), loaded.end());
    std::sort(sortedLoaded_.begin(), sortedLoaded_.end());
    std::erase_if(found_, [&](const Found& f) {
        return !std::binary_search(sortedLoaded_.begin(), sortedLoaded_.end(), f.scene) ||
               static_cast<const Scene*>(f.scene)->Serial() != f.serial;
    });
    if (sameScenes || scannedFrame_ < 0 || frame - scannedFrame_ >= kRescanFrames) {
        scannedFrame_ = frame;
        scannedMade_ = ObjectTable::MadeCount();
        const void* active = &scenes.ActiveScene();
        const void* persistent = &scenes.PersistentScene();
        std::erase_if(found_, [&](const Found& f) {
            return f.scene == active || f.scene == persistent ||
                   static_cast<const Scene*>(f.scene)->BuildIndex() >= 0;
        });
    }
    auto byScene = [](const Found& f, const void* s) { return f.scene < s; };
    for (const void* s : loaded) {
        auto at = std::lower_bound(found_.begin(), found_.end(), s, byScene);
        if (at != found_.end() && at->scene == s)
            continue;
        Found& f = *found_.insert(at, Found{});
        const Scene& scene = *static_cast<const Scene*>(s);
        f.scene = s;
        f.serial = scene.Serial();
        for (size_t i = 0; i < scene.RootCount(); ++i)
            Collect(scene.Root(i), f.coins, f.zones, f.grips);
    }
    grips_.clear();
    for (const Found& f : found_)
        grips_.insert(grips_.end(), f.grips.begin(), f.grips.end());
    return true;
}

CashLedger::Look CashLedger::Observe() {
    const bool rescanned = Rescan();
    const uint64_t structure = SceneObject::StructureChanges();
    const uint64_t activity = SceneObject::ActivityChanges();
    if (rescanned || !counted_ || structure != countedStructure_ ||
        activity != countedActivity_) {
        coins_ = 0;
        zones_ = 0;
        for (const Found& f : found_) {
            for (const auto& c : f.coins)
                coins_ += c && c->ActiveInHierarchy() ? 1 : 0;
            for (const auto& z : f.zones)
                zones_ += z && z->ActiveInHierarchy() ? 1 : 0;
        }
        counted_ = true;
        countedStructure_ = structure;
        countedActivity_ = activity;
    }
    Look l;
    l.cash = Global::GlobalManager::Cash();
    l.coins = coins_;
    l.speedZones = zones_;
    for (const auto& g : grips_) {
        auto* grip = static_cast<HandleTyreGrip*>(g.Get());
        if (!grip || !grip->Enabled() || !grip->GetSceneObject().ActiveInHierarchy())
            continue;
        l.airTime = std::max(l.airTime, grip->AirTime());
        l.driftTime = std::max(l.driftTime, grip->DriftTime());
    }
    if (Game::UI::UIManager* ui = Game::UI::UIManager::Instance.Get()) {
        l.complete = Up(ui->completeScreen);
        l.rewarded = Up(ui->rewardedReceivedScreen);
    }
    l.complete = l.complete || Global::GlobalManager::isOver;
    return l;
}

std::string CashLedger::Classify(const Look& b, const Look& a) const {
    if (a.cash < b.cash)
        return "spent";
    if (a.coins < b.coins)
        return "coins";
    if (a.speedZones < b.speedZones)
        return "speedZone";
    if (b.airTime >= kPaidAir && a.airTime == 0)
        return "jump";
    if (b.driftTime > kPaidDrift && a.driftTime == 0)
        return "drift";
    if (a.complete || b.complete)
        return "level";
    if (a.rewarded && !b.rewarded)
        return "rewardedOffer";
    return "other";
}

void CashLedger::BeforeFrame() {
    before_ = Observe();
}

void CashLedger::AfterFrame() {
    // Pickups of scenes that came or went in this frame are not counted as picked up.
    sceneChange_ = false;
    Look after = Observe();
    if (sceneChange_) {
        before_.coins = after.coins;
        before_.speedZones = after.speedZones;
    }
    if (after.cash == before_.cash)
        return;
    Entry& e = entries_[Classify(before_, after)];
    e.cash += int64_t(after.cash) - int64_t(before_.cash);
    if (after.cash > before_.cash)
        ++e.payments;
}

int64_t CashLedger::From(const std::string& source) const {
    auto it = entries_.find(source);
    return it == entries_.end() ? 0 : it->second.cash;
}

int CashLedger::Payments(const std::string& source) const {
    auto it = entries_.find(source);
    return it == entries_.end() ? 0 : it->second.payments;
}

nlohmann::json CashLedger::Report() const {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [source, e] : entries_)
        out[source] = {{"cash", e.cash}, {"payments", e.payments}};
    return out;
}

}  // namespace StuntDrive

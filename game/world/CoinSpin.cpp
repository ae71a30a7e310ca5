/*
 * Turns registered coins by computing each angle from a running clock instead of adding a step per
 * frame, so a coin skipped for a while comes back at the right angle. Add files a coin by grid
 * cell, and OnTweens advances the clock and visits the cells around the camera. The cells hold
 * indexes into the coin list, so the two have to change together.
 */
#include "game/world/CoinSpin.h"

#include <cmath>

#include "game/world/Coins.h"
#include "platform/engine/SceneObject.h"
#include "platform/render/Camera.h"

namespace Game::World {

using namespace Platform;

CoinSpin& CoinSpin::Of(Engine& engine) {
    if (auto* s = engine.GetService<CoinSpin>())
        return *s;
    return engine.AddService(std::make_unique<CoinSpin>());
}

void CoinSpin::Add(Coins& coin, float secondsPerTurn) {
    // Level copies come and go with their coins: the entries of destroyed ones are dropped
    // whenever the list has doubled since the last clean-up.
    if (coins_.size() >= 2 * liveAtCleanUp_ + 64) {
        DropDestroyed();
        liveAtCleanUp_ = coins_.size();
    }
    const float period = secondsPerTurn > 0 ? secondsPerTurn : 1.0f;
    const Vector3 p = coin.GetTransform().Position();
    // Taken before the push, the list's size is the index the new entry is about to get.
    cells_[CellKey(CellOf(p.x), CellOf(p.z))].push_back(uint32_t(coins_.size()));
    // It turns from the next frame on, as a tween made now would.
    coins_.push_back(
        {Ref<Coins>(&coin), coin.GetTransform().LocalRotation(), p, 360.0f / period, -1.0});
}

void CoinSpin::Turn(Entry& e) {
    Coins* coin = e.coin.Get();
    if (!coin || !coin->GetSceneObject().ActiveInHierarchy())
        return;
    // Only the fraction of a turn is kept, in double precision, so long sessions stay smooth. At
    // 120 degrees per second, 7.5 seconds is 2.5 turns, which gives 180 degrees.
    const double turns = (clock_ - e.since) * double(e.degreesPerSecond) / 360.0;
    const float degrees = float(turns - std::floor(turns)) * 360.0f;
    coin->GetTransform().SetLocalRotation(e.start * Math::AngleAxis(degrees, Math::Up));
}

void CoinSpin::OnTweens(float dt, float) {
    clock_ += double(dt);
    // Runs before the early return, so coins added during a pause still get their start time.
    for (; joined_ < coins_.size(); ++joined_)
        coins_[joined_].since = clock_;
    ++frame_;
    if (dt == 0 || coins_.empty())
        return;
    Camera* camera = Camera::Main();
    if (!camera) {
        for (Entry& e : coins_)
            Turn(e);
    } else {
        const Vector3 eye = camera->GetTransform().Position();
        // With the eye at x = 10 the range runs from -110 to 130, which is cells -3 to 3.
        const int x0 = CellOf(eye.x - kRange), x1 = CellOf(eye.x + kRange);
        const int z0 = CellOf(eye.z - kRange), z1 = CellOf(eye.z + kRange);
        for (int x = x0; x <= x1; ++x) {
            for (int z = z0; z <= z1; ++z) {
                auto it = cells_.find(CellKey(x, z));
                if (it == cells_.end())
                    continue;
                for (uint32_t i : it->second) {
                    Entry& e = coins_[i];
                    const float dx = e.at.x - eye.x, dz = e.at.z - eye.z;
                    // Far coins are spread by index: entry 5 turns on frames 3, 7 and 11.
                    if (dx * dx + dz * dz <= kNear * kNear || (i + frame_) % kFarEvery == 0)
                        Turn(e);
                }
            }
        }
    }
}

// Rebuilds the lists without the coins that are gone.
void CoinSpin::DropDestroyed() {
    std::vector<Entry> kept;
    kept.reserve(coins_.size());
    cells_.clear();
    // Counts the survivors that already have a start time, so the boundary still falls before the
    // first waiting coin.
    size_t joined = 0;
    for (size_t i = 0; i < coins_.size(); ++i) {
        Entry& e = coins_[i];
        if (!e.coin.Get())
            continue;
        if (i < joined_)
            ++joined;
        const Vector3 p = e.coin->GetTransform().Position();
        cells_[CellKey(CellOf(p.x), CellOf(p.z))].push_back(uint32_t(kept.size()));
        kept.push_back(std::move(e));
    }
    coins_ = std::move(kept);
    joined_ = joined;
}

}  // namespace Game::World

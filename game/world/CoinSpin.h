// CoinSpin: turns every coin of the world about its up axis, one full turn every
// `secondsPerTurn` of game time, but only the coins within kRange metres of the main camera;
// the others keep their last pose until the camera comes near, when they take the angle they
// would have had all along. A world with ten times the coins then costs about what the coins in
// sight cost, not ten times as much. Past kNear metres a coin is a few pixels tall, and it is
// turned every fourth frame only. Without a camera (tests, tools) every coin turns.
//
// Coins are filed by where they stand when they join (cells of kCell metres): a coin is expected
// to stay where it was placed. Hidden coins are skipped and destroyed ones dropped.
// An engine system, found (and added on first use) through `Of`; it runs in the tween phase of
// the frame, on scaled time, like the endless tween it replaces.
#pragma once

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/MathUtil.h"
#include "platform/core/Ref.h"
#include "platform/engine/Engine.h"

class Coins;

namespace Game::World {

class CoinSpin : public Platform::EngineSystem {
public:
    static constexpr float kRange = 120.0f;  // metres from the camera
    // Within this distance a coin turns every frame; further out every kFarEvery-th frame
    // (a different quarter of them each frame), at the angle of that frame.
    static constexpr float kNear = 40.0f;
    static constexpr uint32_t kFarEvery = 4;
    static constexpr float kCell = 40.0f;

    static CoinSpin& Of(Platform::Engine& engine);

    // Starts turning `coin` from its present pose.
    void Add(Coins& coin, float secondsPerTurn);
    size_t Count() const { return coins_.size(); }

    void OnTweens(float dt, float unscaledDt) override;

private:
    struct Entry {
        Platform::Ref<Coins> coin;
        Platform::Quaternion start;
        Platform::Vector3 at;  // where it stands
        float degreesPerSecond;
        double since;  // the spin clock when it started turning
    };
    static int64_t CellKey(int x, int z) { return (int64_t(x) << 32) ^ uint32_t(z); }
    static int CellOf(float v) { return int(std::floor(v / kCell)); }
    void Turn(Entry& e);
    void DropDestroyed();

    std::vector<Entry> coins_;
    std::unordered_map<int64_t, std::vector<uint32_t>> cells_;  // indexes into coins_
    double clock_ = 0;
    uint32_t frame_ = 0;
    size_t liveAtCleanUp_ = 0;
    size_t joined_ = 0;  // coins_ from here on have not turned yet
};

}  // namespace Game::World

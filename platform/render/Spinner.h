// Spinner: turns its object as it is drawn about one of its local axes, a full turn every
// `secondsPerTurn` of game time (so it stands still at time scale 0), children included. The
// transform itself never moves: the turn is applied where the object is drawn, so a world full
// of spinning pickups costs the simulation nothing and the drawing one matrix product per
// spinning object. For purely visual motion only: colliders and game code see the transform's
// pose. The turn counts from when the spinner came into the world, or from the last Restart.
#pragma once

#include "platform/core/MathUtil.h"
#include "platform/engine/Component.h"
#include "platform/scene/TypeBuilder.h"

namespace Platform {

class Spinner : public Component {
public:
    float secondsPerTurn = 3.0f;  // 0 or less: no turn
    Vector3 axis = Math::Up;      // local; need not be of unit length

    void Awake() override;
    // Starts the turn from the object's pose at game time `now`.
    void Restart(double now) { since_ = now; }
    // Degrees turned at game time `now`, in [0, 360).
    float DegreesAt(double now) const;
    // The turn at game time `now` as a rotation in the object's own axes.
    Quaternion TurnAt(double now) const;
    // What the object's world matrix `world` becomes when drawn at `now`: the turn goes between
    // its rotation and its scale (local scale `scale`), as a turn of its local rotation would.
    Matrix4 Drawn(const Matrix4& world, const Vector3& scale, double now) const;

    static void Reflect(TypeBuilder<Spinner>& t);

private:
    double since_ = 0;
};

}  // namespace Platform

// LevelsDataContainer: one row of the level table. LevelPoints: a list of poses declared with
// the level data for the scene setup; no game code reads it.
#pragma once

#include <vector>

#include "platform/core/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/scene/TypeBuilder.h"

struct LevelsDataContainer {
    // The level's content, kept in the scene as a template (normally inactive, so it does not
    // run). Accepting the level creates an active copy of it at the top of the scene; the
    // copy's first child marks the pose at which the car starts the level.
    Platform::Ref<Platform::SceneObject> Level;
    // The level's start point in the open world; hidden while a level is starting or has just
    // ended, and where the car is put back after a finish or a failure.
    Platform::Ref<Platform::SceneObject> StartPoint;

    static void Reflect(Platform::TypeBuilder<LevelsDataContainer>& t) {
        t.Field("Level", &LevelsDataContainer::Level)
            .Field("StartPoint", &LevelsDataContainer::StartPoint);
    }
};

struct LevelPoints {
    std::vector<Platform::Ref<Platform::SceneObject>> Points;

    static void Reflect(Platform::TypeBuilder<LevelPoints>& t) {
        t.Field("Points", &LevelPoints::Points);
    }
};

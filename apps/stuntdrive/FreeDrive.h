// FreeDrive: how a run starts while the content has no boot scene (build index 0): straight in
// the open world. The "Day Scene" is loaded, the standard car is put on the spawn crossing with
// its trigger relay (so coins, guides, zones and doors answer it) and a follow camera behind it.
#pragma once

namespace Platform {
class Engine;
}

namespace StuntDrive {

// True when it started the open world; false (nothing done) when a boot scene exists, and false
// with an error logged when the world cannot be loaded.
bool StartFreeDrive(Platform::Engine& engine);

// How every run starts: the build's first scene (build index 0, the boot scene) loaded now when
// the content's scene index has one, else free drive. False (the error logged) when there is no
// scene index or it cannot be read, or the boot scene or the world cannot be loaded.
bool StartGame(Platform::Engine& engine);

}  // namespace StuntDrive

/*
 * Sets up a coin's drawn spin and handles its pickup. Start prepares the Spinner once, and
 * Interact then runs sound, payment, cash text and haptics in turn before hiding the coin. Cash
 * and the vibration setting are shared through GlobalManager.
 */
#include "game/world/Coins.h"

#include "game/flow/GameManager.h"
#include "game/flow/Missing.h"
#include "game/state/GlobalManager.h"
#include "game/ui/UIManager.h"
#include "platform/engine/Time.h"
#include "platform/haptics/Haptics.h"
#include "platform/render/Spinner.h"

using Game::LogMissing;
using Game::Managers::GameManager;
using Game::UI::UIManager;
using Global::GlobalManager;

void Coins::Start() {
    auto* spinner = GetComponent<Platform::Spinner>();
    if (!spinner)
        spinner = &GetSceneObject().AddComponent<Platform::Spinner>();
    // A zero or negative duration falls back to one second per turn.
    spinner->secondsPerTurn = _rotationSpeed > 0 ? _rotationSpeed : 1.0f;
    spinner->axis = Platform::Math::Up;
    spinner->Restart(Platform::Time::GameTime());
}

void Coins::Interact() {
    constexpr const char* op = "Coins.Interact";
    GameManager* game = GameManager::Instance.Get();
    if (!game)
        LogMissing(op, "the game manager (GameManager.Instance)");
    else if (!game->audioSource)
        LogMissing(op, "the shared audio source (GameManager.audioSource)");
    else
        game->audioSource->PlayOneShot(_clip);
    // Payment comes before the text update, which reads the new total: with 1000 in hand, a 500
    // coin shows 1500.
    GlobalManager::AddCash(_score);
    if (UIManager* ui = UIManager::Instance.Get())
        ui->ScoreUpdate(float(GlobalManager::Cash()));
    else
        LogMissing(op, "the screen manager (UIManager.Instance)");
    if (GlobalManager::IsVibrate())
        Platform::Haptics::Current().SoftImpact();
    // Hiding comes last, after the steps that use this coin's sound and value.
    GetSceneObject().SetActive(false);
}

void Coins::Reflect(Platform::TypeBuilder<Coins>& t) {
    t.Field("_score", &Coins::_score)
        .Field("_rotationSpeed", &Coins::_rotationSpeed)
        .Field("_clip", &Coins::_clip)
        .Method("Interact", &Coins::Interact)
        .Method("InteractLeave", &Coins::InteractLeave);
}

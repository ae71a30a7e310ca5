/*
 * Holds the car, then lets a routine step the text and release it.
 */
#include "game/hud/Counter.h"

#include "game/flow/Missing.h"
#include "game/flow/PlayerCar.h"
#include "platform/ui/Text.h"

void Counter::OnEnable() {
    Game::PlayerCar::SetKinematic("Counter", true);
    StartRoutine(CountDownStart());
}

void Counter::Write(const char* text) {
    // Looked up on every call, so a missing text is logged again at each of the four steps.
    if (auto* t = GetComponent<Platform::Text>())
        t->SetText(text);
    else
        Game::LogMissing("Counter", "the text element on " + GetSceneObject().Path());
}

Platform::Routine Counter::CountDownStart() {
    Write("3");
    co_await Platform::WaitForSeconds(1.0f);
    Write("2");
    co_await Platform::WaitForSeconds(1.0f);
    Write("1");
    co_await Platform::WaitForSeconds(1.0f);
    Write("Go");
    // Released before the object is switched off, so freeing the car never depends on a routine
    // whose object is already inactive.
    Game::PlayerCar::SetKinematic("Counter", false);
    GetSceneObject().SetActive(false);
}

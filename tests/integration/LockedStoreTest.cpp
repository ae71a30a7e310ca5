// The shipped game with its store locked by another program: the garage purchase plays at once,
// the game says saving is failing, and once the other program lets go the purchase is saved,
// price and car together.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <string>
#include <thread>

#include "game/state/GlobalManager.h"
#include "integration/GameRun.h"
#include "platform/prefs/SqlitePreferenceStore.h"

using GameRunSupport::GameRun;
using J = nlohmann::json;

namespace {

TEST(ShippedGame, APurchaseWithTheStoreLockedPlaysOnAndIsSavedOnceTheLockGoes) {
    GameRun run;
    {
        auto store = Platform::SqlitePreferenceStore::Open(run.DataDir());
        ASSERT_TRUE(store);
        store->SetInt("Privacy", Global::GlobalManager::Marker);
        store->SetFloat("Cash", 1000000.0f);
    }
    sqlite3* other = nullptr;
    const std::string path = run.DataDir() + "/" + Platform::SqlitePreferenceStore::kFileName;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Lets go as soon as the game has said that saving fails (or after 20 s, to end the test).
    bool saw = false;
    std::thread holder([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (run.Errors().find("saving is failing") == std::string::npos &&
               std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        saw = std::chrono::steady_clock::now() < deadline;
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
    });
    const J steps = J::array(
        {J{{"wait_for", "Canvas/Menu/Garage"}}, J{{"wait", 1}}, J{{"press", "Canvas/Menu/Garage"}},
         J{{"wait_for", "Canvas/Garage/Next"}}, J{{"wait", 1}}, J{{"press", "Canvas/Garage/Next"}},
         J{{"wait", 1}}, J{{"press", "Canvas/Garage/Buy"}}, J{{"wait", 1}}, J{{"dump", "bought"}},
         J{{"wait", 60}}});
    const int status = run.Play(steps);
    holder.join();
    ASSERT_EQ(status, 0) << run.Errors();
    ASSERT_TRUE(saw) << run.Errors();

    // In play the purchase was there at once.
    const J bought = run.Dump("bought");
    EXPECT_EQ(bought["prefs"]["Vehicle1"], Global::GlobalManager::Marker) << bought["prefs"].dump();
    const int paid = 1000000 - int(bought["cash"]);
    EXPECT_GT(paid, 0);
    EXPECT_NE(run.LogLines("info").find("saved the"), std::string::npos) << run.Errors();

    // And on disk once the lock went: the price and the car, together.
    auto store = Platform::SqlitePreferenceStore::Open(run.DataDir());
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetInt("Vehicle1"), Global::GlobalManager::Marker);
    EXPECT_EQ(store->GetFloat("Cash"), float(1000000 - paid));
}

}  // namespace

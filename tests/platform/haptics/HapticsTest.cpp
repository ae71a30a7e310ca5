/*
 * Plays haptic effects through both ways of reaching the engine's backend, Of and Current, and
 * checks that they land in one recorder in call order. It then installs a counting backend and
 * checks that the next effect reaches that one.
 */
#include <gtest/gtest.h>

#include "platform/haptics/Haptics.h"
#include "platform/haptics/RecordingHaptics.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

class HapticsTest : public TestSupport::EngineFixture {};

// A backend standing in for a device: counts what reaches it.
class CountingHaptics : public Haptics {
public:
    // Keeps a reference to the caller's counter, because Install takes ownership of the backend
    // and the test reads the result from its own int.
    explicit CountingHaptics(int& count) : count_(count) {}
    void Play(HapticFeedback) override { ++count_; }

private:
    int& count_;
};

}  // namespace

TEST_F(HapticsTest, HeadlessEnginesRecordAndAnInstalledBackendTakesOver) {
    Haptics& haptics = Haptics::Of(E());
    haptics.SoftImpact();
    Haptics::Current().Failure();
    haptics.Success();
    auto* recording = dynamic_cast<RecordingHaptics*>(&Haptics::Of(E()));
    ASSERT_NE(recording, nullptr);
    EXPECT_EQ(recording->Played(),
              (std::vector<HapticFeedback>{HapticFeedback::SoftImpact, HapticFeedback::Failure,
                                           HapticFeedback::Success}));
    EXPECT_EQ(recording->Count(HapticFeedback::Failure), 1);

    int delivered = 0;
    Haptics::Install(E(), std::make_unique<CountingHaptics>(delivered));
    Haptics::Current().SoftImpact();
    EXPECT_EQ(delivered, 1);
    EXPECT_EQ(recording->Played().size(), 3u);
}

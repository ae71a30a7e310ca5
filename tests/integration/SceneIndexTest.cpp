// Every scene of the build loads headless by name, as the game loads it, with nothing logged as
// an error while it loads, and runs a second of frames.
#include <gtest/gtest.h>

#include "apps/stuntdrive/ContentTypes.h"
#include "platform/engine/SceneManager.h"
#include "platform/scene/SceneIndex.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

class SceneIndexTest : public TestSupport::EngineFixture {
protected:
    SceneIndexTest() { StuntDrive::RegisterContentTypes(); }
};

TEST_F(SceneIndexTest, EverySceneOfTheBuildLoadsHeadless) {
    std::string error;
    auto index = SceneIndex::Read(SceneIndex::kPath, error);
    ASSERT_TRUE(index) << error;
    ASSERT_FALSE(index->Entries().empty());
    ASSERT_TRUE(SceneIndex::RegisterContentScenes(E().Scenes()));
    for (const SceneIndex::Entry& entry : index->Entries()) {
        SCOPED_TRACE(entry.name + " (" + entry.file + ")");
        LogCapture().ClearCapture();
        Scene* scene = E().Scenes().LoadSceneNow(entry.name);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->BuildIndex(), entry.buildIndex);
        EXPECT_GT(scene->RootCount(), 0u);
        for (const LogEntry& line : LogCapture().Captured())
            EXPECT_NE(line.level, LogLevel::Error) << line.message;
        Seconds(1);
    }
}

}  // namespace

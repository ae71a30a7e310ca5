/*
 * Loads audio clips and textures by content path through the shared asset cache, then encodes and
 * decodes WAV data purely in memory. SetUp registers the render, scene and audio types and selects
 * the default content roots before each test, so the loads look where the build puts its output.
 * Loading one path twice must give the same pointer.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioTypes.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Texture.h"
#include "platform/scene/Assets.h"
#include "platform/scene/SceneTypes.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

class GeneratedContentTest : public TestSupport::EngineFixture {
protected:
    void SetUp() override {
        RegisterRenderTypes();
        RegisterSceneTypes();
        RegisterAudioTypes();
        Assets::Instance().SetRoots(Assets::DefaultRoots());
    }
};

// The build generates the game's sounds and textures; the asset cache finds them by content
// path and loads each once.
TEST_F(GeneratedContentTest, SoundsAndTexturesLoadFromTheBuild) {
    for (const char* name : {"Button", "Coin", "Win", "Fail", "Music", "Engine"}) {
        std::string error;
        auto clip =
            Assets::Instance().Load<AudioClip>(std::string("audio/") + name + ".wav", &error);
        ASSERT_NE(clip, nullptr) << error;
        EXPECT_EQ(clip->Name(), name);
        EXPECT_EQ(clip->Pcm().frequency, 44100);
        EXPECT_GT(clip->Length(), 0.05f);
    }
    auto music = Assets::Instance().Load<AudioClip>("audio/Music.wav");
    // At 120 bpm a beat lasts 0.5 s, so eight bars of four beats come to 8 * 4 * 0.5 = 16 s.
    EXPECT_NEAR(music->Length(), 16.0f, 1e-3f) << "eight bars at 120 bpm";
    EXPECT_EQ(Assets::Instance().Load<AudioClip>("audio/Music.wav"), music) << "cached";

    for (const char* name : {"Road", "Grass", "Checker", "Disc", "Coin"}) {
        std::string error;
        auto texture =
            Assets::Instance().Load<Texture>(std::string("textures/") + name + ".png", &error);
        ASSERT_NE(texture, nullptr) << error;
        EXPECT_GE(texture->Width(), 128);
        EXPECT_EQ(texture->Width(), texture->Height());
    }
}

TEST_F(GeneratedContentTest, WavFilesRoundTripAndBadOnesAreRefused) {
    PcmData pcm;
    pcm.frequency = 22050;
    pcm.channels = 2;
    // Six interleaved samples make three stereo frames, and they include both ends of the 16-bit
    // range.
    pcm.samples = {0, -32768, 32767, 5, -5, 1000};
    std::string error;
    auto back = WavFile::Read(WavFile::Write(pcm), error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->frequency, 22050);
    EXPECT_EQ(back->channels, 2);
    EXPECT_EQ(back->samples, pcm.samples);

    // A plain PCM WAV starts its data chunk at byte 36, so 30 bytes keep the RIFF and WAVE marks
    // but stop inside the format chunk.
    std::string truncated = WavFile::Write(pcm).substr(0, 30);
    EXPECT_FALSE(WavFile::Read(truncated, error));
    EXPECT_EQ(error, "WAV has no data chunk");
    EXPECT_FALSE(WavFile::Read("RIFX....WAVE", error));
    EXPECT_EQ(error, "not a WAV file");
}

}  // namespace

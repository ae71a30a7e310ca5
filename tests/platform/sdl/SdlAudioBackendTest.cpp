// The SDL_mixer sound backend on SDL's dummy audio driver (the tests' environment picks it).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <thread>

#include "platform/sdl/SdlAudioBackend.h"
#include "support/EngineFixture.h"
#include "support/TempDir.h"

using namespace Platform;

namespace {

// A mono 16-bit WAV file of `seconds` of a quiet tone.
void WriteWav(const std::string& path, float seconds) {
    const uint32_t rate = 22050;
    const auto frames = uint32_t(float(rate) * seconds);
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // This size leaves out the 8 bytes before "WAVE": 36 counts the header bytes that follow it,
    // and each mono sample adds 2. For 0.05 s, frames is 1102, so 2240 is written here and 2204 as
    // the data size.
    u32(36 + frames * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(frames * 2);
    // A square wave with a period of 50 samples, 22050 / 50 = 441 Hz, swinging 800 either way out
    // of a 16-bit range of 32767.
    for (uint32_t i = 0; i < frames; ++i)
        u16(uint16_t(int16_t((i % 50) < 25 ? 800 : -800)));
}

class SdlAudioBackendTest : public TestSupport::EngineFixture {
protected:
    void SetUp() override {
        WriteWav(dir / "blip.wav", 0.05f);
        backend =
            SdlAudioBackend::Open([this](const std::string& path) -> std::optional<std::string> {
                // Only this one path resolves; the missing-file test relies on the nullopt every
                // other path gets.
                if (path == "audio/blip.wav")
                    return dir / "blip.wav";
                return std::nullopt;
            });
        if (!backend)
            GTEST_SKIP() << "no SDL audio driver here";
    }

    static void Wait(double seconds) {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    }

    // Declared before the backend so that it is destroyed after it: the folder is still there for
    // as long as the backend lives.
    TestSupport::TempDir dir;
    std::unique_ptr<SdlAudioBackend> backend;
    AudioClipRef blip = std::make_shared<AudioClip>("blip", "audio/blip.wav", 0.05f);
};

TEST_F(SdlAudioBackendTest, OneShotsMixAndALoopPlaysUntilStopped) {
    const VoiceId a = backend->Play(blip, 1.0f, false);
    const VoiceId b = backend->Play(blip, 0.5f, false);
    const VoiceId loop = backend->Play(blip, 0.3f, true);
    // Play gives 0 when it cannot start a voice, so 0 is not usable as an id.
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    ASSERT_NE(loop, 0u);
    EXPECT_NE(a, b);
    EXPECT_TRUE(backend->IsPlaying(a));
    EXPECT_TRUE(backend->IsPlaying(b)) << "a second one-shot plays beside the first";
    EXPECT_EQ(backend->CachedClips(), 1u) << "the file is decoded once";

    // Well past the clip's length: the one-shots are over, the loop goes on.
    for (int i = 0; i < 100 && (backend->IsPlaying(a) || backend->IsPlaying(b)); ++i)
        Wait(0.02);
    // The loop above gives up after 100 waits of 0.02 s, about 2 s for a 0.05 s clip, and leaves
    // early once both voices end, so a slow machine gets time without slowing a quick one.
    EXPECT_FALSE(backend->IsPlaying(a));
    EXPECT_FALSE(backend->IsPlaying(b));
    EXPECT_TRUE(backend->IsPlaying(loop));
    backend->Stop(loop);
    EXPECT_FALSE(backend->IsPlaying(loop));
    backend->Stop(loop);  // a stopped voice is ignored
    backend->SetVolume(12345, 1.0f);
    EXPECT_FALSE(backend->IsPlaying(12345));
}

TEST_F(SdlAudioBackendTest, AMissingFileIsReportedOnceAndStaysSilent) {
    auto missing = std::make_shared<AudioClip>("gone", "audio/gone.wav", 1.0f);
    EXPECT_EQ(backend->Play(missing, 1.0f, false), 0u);
    // The second try must fail the same way but add no further log line, which the count below
    // checks.
    EXPECT_EQ(backend->Play(missing, 1.0f, false), 0u);
    int reports = 0;
    for (const auto& line : LogCapture().Captured())
        reports += line.message.find("audio/gone.wav") != std::string::npos;
    EXPECT_EQ(reports, 1);
    EXPECT_NE(backend->Play(blip, 1.0f, false), 0u) << "other clips still play";
}

}  // namespace

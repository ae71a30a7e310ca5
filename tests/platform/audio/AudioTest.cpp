/*
 * Drives audio sources on a recording backend, which counts the voices playing and keeps a journal
 * of what the device was told to do. A test sets up a source, plays it or lets its object's
 * activation or a scene file start it, and then checks the source's own state or the device's
 * journal. Time moves only when a test steps it, so voices started without a step in between are
 * still sounding together.
 */
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTypes.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/engine/SceneObject.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/SceneTypes.h"
#include "support/EngineFixture.h"

using namespace Platform;

namespace {

class AudioTest : public TestSupport::EngineFixture {
protected:
    // The base fixture is constructed before this initializer runs, so what it sets up is there
    // when the speaker is created.
    AudioTest() : source(SceneObject::Create("Speaker").AddComponent<AudioSource>()) {}
    RecordingAudioBackend& Device() { return *AudioSystem::Of(E()).Recording(); }

    AudioSource& source;
    AudioClipRef click = AudioClip::Make("click", 0.2f);
    AudioClipRef music = AudioClip::Make("music", 3.0f);
};

}  // namespace

TEST_F(AudioTest, PlaysForTheClipsLengthOnRealTime) {
    source.SetClip(click);
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    Time::SetTimeScale(0);  // sound does not stop with the game
    Seconds(0.1);
    EXPECT_TRUE(source.IsPlaying());
    // 0.1 + 0.15 = 0.25 seconds, past the click's 0.2.
    Seconds(0.15);
    EXPECT_FALSE(source.IsPlaying());

    source.SetClip(music);
    source.SetLoop(true);
    source.Play();
    // Ten seconds is more than three lengths of the 3-second clip, so only looping can keep it
    // playing.
    Seconds(10);
    EXPECT_TRUE(source.IsPlaying());
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioTest, OneShotsMixAndPlayRestartsTheClip) {
    source.SetClip(music);
    source.SetVolume(0.5f);
    source.Play();
    source.PlayOneShot(click);
    source.PlayOneShot(click, 4.0f);
    EXPECT_EQ(Device().PlayingCount(), 3u);
    // Entry 0 is the Play, so the one-shots are 1 and 2. Their volume is the source's times their
    // own scale: 0.5 as it is, and 0.5 * 4 = 2, held to 1.
    EXPECT_FLOAT_EQ(Device().Events()[1].volume, 0.5f);
    EXPECT_FLOAT_EQ(Device().Events()[2].volume, 1.0f);  // never above full volume

    source.Play();  // from the beginning: the old voice of the clip stops, one-shots go on
    EXPECT_EQ(Device().PlayCount("music"), 2);
    EXPECT_EQ(Device().PlayingCount(), 3u);
    // Unlike a restart, Stop ends the one-shots too.
    source.Stop();
    EXPECT_EQ(Device().PlayingCount(), 0u);

    source.SetVolume(7);
    EXPECT_EQ(source.Volume(), 1.0f);
    // With no clip, both ways of playing do nothing and must not fail.
    source.SetClip(nullptr);
    source.Play();
    source.PlayOneShot(nullptr);
    EXPECT_FALSE(source.IsPlaying());
}

TEST_F(AudioTest, PlayOnAwakeStartsOnEnableAndDisablingStops) {
    auto& object = SceneObject::Create("Music");
    // Inactive while it is set up, so that the clip and the loop flag are in place before enabling
    // starts the sound.
    object.SetActive(false);
    auto& speaker = object.AddComponent<AudioSource>();
    speaker.SetClip(music);
    speaker.SetLoop(true);
    object.SetActive(true);
    EXPECT_TRUE(speaker.IsPlaying());
    object.SetActive(false);
    EXPECT_FALSE(speaker.IsPlaying());
}

TEST_F(AudioTest, ASceneFileSpeakerPlaysItsClipOnLoad) {
    RegisterSceneTypes();
    RegisterAudioTypes();
    auto error = SceneFile::LoadText("speaker.json", R"({"objects": [
        {"name": "Radio", "components": [{"type": "AudioSource", "fields": {
            "clip": "audio/Music.wav", "volume": 0.4, "loop": true}}]},
        {"name": "Horn", "components": [{"type": "AudioSource", "fields": {
            "clip": "audio/Button.wav", "playOnAwake": false}}]}]})",
                                     E().Scenes().ActiveScene());
    ASSERT_FALSE(error) << error->objectPath << ": " << error->message;
    auto& radio = *E().Scenes().ActiveScene().Find("Radio")->GetComponent<AudioSource>();
    auto& horn = *E().Scenes().ActiveScene().Find("Horn")->GetComponent<AudioSource>();
    ASSERT_TRUE(radio.Clip());
    EXPECT_FLOAT_EQ(radio.Volume(), 0.4f);
    EXPECT_TRUE(radio.Loop());
    EXPECT_TRUE(radio.IsPlaying());
    EXPECT_FALSE(horn.IsPlaying());
    EXPECT_TRUE(horn.Clip());
}

// A fade sets a volume every frame: the journal keeps each voice's run of changes as its
// latest, so it does not grow by a frame's worth each frame; a play in between starts a new run.
TEST_F(AudioTest, AFadeIsJournalledAsItsLatestVolume) {
    AudioSource& other = SceneObject::Create("Other").AddComponent<AudioSource>();
    source.SetClip(music);
    other.SetClip(music);
    source.Play();
    other.Play();
    // Counted after both plays, so only the fades add to it: 200 changes, interleaved between two
    // voices, leave one entry per voice.
    const size_t before = Device().Events().size();
    for (int i = 1; i <= 100; ++i) {
        source.SetVolume(i / 100.0f);
        other.SetVolume(1.0f - i / 100.0f);
    }
    ASSERT_EQ(Device().Events().size(), before + 2);
    EXPECT_FLOAT_EQ(Device().Events()[before].volume, 1.0f);
    EXPECT_FLOAT_EQ(Device().Events()[before + 1].volume, 0.0f);
    source.Play();
    source.SetVolume(0.3f);
    EXPECT_EQ(Device().Events().size(), before + 5);  // stop, play, and the new run's volume
    EXPECT_FLOAT_EQ(Device().Events().back().volume, 0.3f);
}

// RecordingAudioBackend: the null sound device of headless runs and tests. It plays nothing but
// keeps a journal of every call (play, stop, volume change) and times each voice with its clip's
// length on the real-time clock it is given, so IsPlaying answers as a device would. A run of
// volume changes of one voice is kept as its latest (a fade sets a volume every frame; the
// journal would grow without end, and take from the heap as it did).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace Platform {

struct AudioEvent {
    enum class Kind { Play, Stop, Volume };
    Kind kind;
    VoiceId voice;
    std::string clip;  // clip name
    float volume;
    bool loop;
    double time;  // backend clock, real seconds
};

class RecordingAudioBackend : public AudioBackend {
public:
    RecordingAudioBackend();
    VoiceId Play(const AudioClipRef& clip, float volume, bool loop) override;
    void Stop(VoiceId voice) override;
    void SetVolume(VoiceId voice, float volume) override;
    bool IsPlaying(VoiceId voice) const override;
    void Update(float realSeconds) override;

    const std::vector<AudioEvent>& Events() const { return events_; }
    void ClearEvents() { events_.clear(); }
    // Number of plays of the clip with this name in the journal.
    int PlayCount(const std::string& clipName) const;
    // Voices sounding now.
    size_t PlayingCount() const;

private:
    struct Voice {
        std::string clip;
        double endsAt;         // infinity while looping
        size_t lastEvent = 0;  // where the voice's latest entry of the journal is
    };
    std::vector<std::pair<VoiceId, Voice>>::const_iterator Find(VoiceId voice) const;
    // Few voices sound at once: a flat list, whose room is kept, so a play takes nothing from
    // the heap once warm (a map node per play did).
    std::vector<std::pair<VoiceId, Voice>> voices_;
    std::vector<AudioEvent> events_;
    VoiceId next_ = 1;
    double clock_ = 0;
};

}  // namespace Platform

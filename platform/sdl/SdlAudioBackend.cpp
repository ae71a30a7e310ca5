/*
 * Plays clips on SDL_mixer channels and hands out voice numbers in place of channel numbers. Play
 * takes the decoded chunk from the cache, lets the mixer pick a free channel and records the new
 * voice in channelVoice_. Later calls turn a voice back into its channel through that table and do
 * nothing when it is gone. Since each sound gets a new number, an old voice does not reach a newer
 * sound on a reused channel.
 */
#include "platform/sdl/SdlAudioBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace Platform {

namespace {

// Maps 0..1 to the mixer's 0..128, so 0.5 becomes 64; larger values are cut to full volume.
int MixVolume(float volume) {
    if (!(volume >= 0.0f))  // also NaN
        return 0;
    return int(std::lround(std::min(volume, 1.0f) * float(MIX_MAX_VOLUME)));
}

}  // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::Open(Locator locator, int channels) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        Log::Warning(std::string("[audio] no sound device: ") + SDL_GetError());
        return nullptr;
    }
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
        Log::Warning(std::string("[audio] the sound device cannot be opened: ") + Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // Created only once the subsystem and the mixer are both open, because the destructor closes
    // both; the failure paths above undo their own part.
    auto backend = std::unique_ptr<SdlAudioBackend>(new SdlAudioBackend(std::move(locator)));
    // The mixer may grant fewer channels than asked, so the table takes its size from the answer;
    // 0 marks a channel without a voice.
    const int allocated = Mix_AllocateChannels(std::max(channels, 1));
    backend->channelVoice_.assign(size_t(allocated), 0);
    const char* driver = SDL_GetCurrentAudioDriver();
    Log::Info("[audio] " + std::to_string(allocated) + " channels on " +
              std::string(driver ? driver : "an unnamed driver"));
    return backend;
}

SdlAudioBackend::~SdlAudioBackend() {
    // Channels stop before their chunks are freed, and the chunks go while the mixer is still
    // open.
    Mix_HaltChannel(-1);
    for (auto& [path, chunk] : chunks_) {
        if (chunk)
            Mix_FreeChunk(chunk);
    }
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioBackend::Chunk(const AudioClip& clip) {
    const std::string& path = clip.Path();
    if (auto it = chunks_.find(path); it != chunks_.end())
        return it->second;
    Mix_Chunk* chunk = nullptr;
    if (path.empty()) {
        Log::Warning("[audio] clip \"" + clip.Name() + "\" has no sound file; it plays silently");
    } else if (auto file = locator_ ? locator_(path) : std::nullopt; !file) {
        Log::Error("[audio] sound file \"" + path + "\" of clip \"" + clip.Name() +
                   "\" is not in the content; it plays silently");
    } else if (!(chunk = Mix_LoadWAV(file->c_str()))) {
        Log::Error("[audio] sound file \"" + *file + "\" cannot be decoded (" + Mix_GetError() +
                   "); it plays silently");
    }
    // A failure is stored too, as null, so the next Play of that path neither searches nor logs
    // again.
    chunks_[path] = chunk;
    return chunk;
}

VoiceId SdlAudioBackend::Play(const AudioClipRef& clip, float volume, bool loop) {
    if (!clip)
        return 0;
    Mix_Chunk* chunk = Chunk(*clip);
    if (!chunk)
        return 0;
    const int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || size_t(channel) >= channelVoice_.size()) {
        if (!warnedFull_) {
            warnedFull_ = true;
            Log::Warning("[audio] all " + std::to_string(channelVoice_.size()) +
                         " channels are busy; \"" + clip->Name() +
                         "\" and later sounds are dropped "
                         "while they are");
        }
        return 0;
    }
    // A mixer channel keeps the volume of its last sound, so it is set anew for each voice.
    Mix_Volume(channel, MixVolume(volume));
    const VoiceId voice = nextVoice_++;
    channelVoice_[size_t(channel)] = voice;
    return voice;
}

int SdlAudioBackend::ChannelOf(VoiceId voice) const {
    if (voice == 0)
        return -1;
    // A channel that played the voice and went on to another no longer has it.
    auto it = std::find(channelVoice_.begin(), channelVoice_.end(), voice);
    return it == channelVoice_.end() ? -1 : int(it - channelVoice_.begin());
}

void SdlAudioBackend::Stop(VoiceId voice) {
    const int channel = ChannelOf(voice);
    if (channel < 0)
        return;
    Mix_HaltChannel(channel);
    channelVoice_[size_t(channel)] = 0;
}

void SdlAudioBackend::SetVolume(VoiceId voice, float volume) {
    const int channel = ChannelOf(voice);
    if (channel >= 0)
        Mix_Volume(channel, MixVolume(volume));
}

bool SdlAudioBackend::IsPlaying(VoiceId voice) const {
    const int channel = ChannelOf(voice);
    // The table keeps a voice after its sound has run out, so the mixer has the last word; a
    // paused voice still counts as playing.
    return channel >= 0 && Mix_Playing(channel) != 0;
}

void SdlAudioBackend::SetPaused(bool paused) {
    if (paused) {
        Mix_Pause(-1);
    } else {
        Mix_Resume(-1);
    }
}

}  // namespace Platform

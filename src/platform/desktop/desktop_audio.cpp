/*
 * Brings the mixer in line with the scene's audio sources once per frame, by comparing rather than
 * by being told. OnFrameEnd pairs each source that plays with a voice, which remembers its mixer
 * channel and the play count it last acted on. Decoded clips stay cached by asset path until
 * destruction. Open has to succeed first: until then OnFrameEnd returns at once and no voice or
 * clip exists.
 */
#include "platform/desktop/desktop_audio.hpp"

#include "platform/core/regular_file.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

#include <SDL.h>
#include <SDL_mixer.h>

#include "platform/core/engine.hpp"
#include "platform/media/audio_source.hpp"
#include "platform/media/content_folder.hpp"
#include "platform/media/wav_file.hpp"

namespace engine {

namespace {

constexpr int kChannels = 32;

// Maps 0..1 to the mixer's 0..128, so 0.5 gives 64; volumes outside the range are clamped.
int MixerVolume(const engine::AudioSource& s) {
    if (s.mute) return 0;
    return static_cast<int>(std::lround(std::clamp(s.volume(), 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

DesktopAudio::DesktopAudio() = default;

DesktopAudio::~DesktopAudio() {
    // Channels read from the chunks, so they stop before the chunks are freed, and the device
    // closes last.
    HaltAll();
    for (auto& [path, chunk] : chunks_)
        if (chunk) Mix_FreeChunk(chunk);
    if (open_) {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

bool DesktopAudio::Open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("no sound device (") + SDL_GetError() + ")";
        return false;
    }
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error = std::string("no sound device (") + Mix_GetError() + ")";
        // Undone here because the destructor only quits the subsystem when open_ is set.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    Mix_AllocateChannels(kChannels);
    open_ = true;
    return true;
}

Mix_Chunk* DesktopAudio::Chunk(engine::Engine& engine, const std::string& assetPath) {
    if (auto it = chunks_.find(assetPath); it != chunks_.end()) return it->second;
    // The null entry is made before anything can fail, so each early return leaves it cached: a
    // clip that cannot load is tried, and reported, once.
    Mix_Chunk*& chunk = chunks_[assetPath];
    engine::ContentFolder* content = engine::ContentFolder::Of(engine);
    std::filesystem::path file;
    std::string error;
    if (!content || !content->Resolve(assetPath, file, error)) return chunk;  // the source reports bad paths
    // Read here, bounded and from a regular file only, then decoded from memory.
    std::string bytes, why;
    if (engine::ReadRegularFile(file, engine::kMaxWavBytes, bytes, why) != engine::FileRead::Read) return chunk;
    chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!chunk) {
        // A file whose header does not read has been reported by its source already.
        std::string headerError;
        std::istringstream read(bytes);
        if (engine::ReadWavInfo(read, headerError))
            engine.log().Error(file.string() + ": the mixer cannot play it (" + Mix_GetError() + "); it stays silent");
    }
    return chunk;
}

void DesktopAudio::Silence(Voice& v) {
    if (v.channel >= 0) Mix_HaltChannel(v.channel);
    v.channel = -1;
}

void DesktopAudio::HaltAll() {
    if (open_) Mix_HaltChannel(-1);
    voices_.clear();
}

void DesktopAudio::OnFrameEnd(engine::Engine& engine) {
    if (!open_) return;
    // Voices whose source went, or whose channel ended by itself.
    std::erase_if(voices_, [&](Voice& v) {
        if (!v.source) {
            // Halted before the voice is erased, as its channel number goes with it.
            Silence(v);
            return true;
        }
        return false;
    });
    // Forgotten at once: the mixer may hand the channel to another voice, whose sound a later
    // Silence would cut off.
    for (Voice& v : voices_)
        if (v.channel >= 0 && !Mix_Playing(v.channel)) v.channel = -1;

    std::vector<engine::AudioSource*> live = engine.scene().ActiveOf<engine::AudioSource>();
    // Sources on objects that went inactive, or disabled, fall silent.
    for (Voice& v : voices_) {
        engine::AudioSource* s = v.source.get();
        if (s && (!s->enabled || std::find(live.begin(), live.end(), s) == live.end())) Silence(v);
    }
    for (engine::AudioSource* s : live) {
        if (!s->enabled) continue;
        auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.source.get() == s; });
        if (it == voices_.end()) {
            if (!s->isPlaying()) continue;
            // The voice starts at play count 0, so a source whose count is 1 reads as just started
            // below.
            voices_.push_back({s->refAs<engine::AudioSource>(), -1, 0, false});
            it = voices_.end() - 1;
        }
        Voice& v = *it;
        // The count catches a restart between two frames, when isPlaying is true both times: 1
        // becoming 2 plays the clip from its start again.
        const bool started = s->isPlaying() && s->playCount() != v.playCount;
        if (started) {
            Silence(v);
            // Taken before the clip is loaded, so a failing clip is not started anew every frame.
            v.playCount = s->playCount();
            if (Mix_Chunk* chunk = s->clip.path.empty() ? nullptr : Chunk(engine, s->clip.path)) {
                // The first -1 asks for any free channel, the other loops without end. With all
                // channels busy the result is -1, and the voice stays silent until the source's
                // next start.
                v.channel = Mix_PlayChannel(-1, chunk, s->loop ? -1 : 0);
                v.looping = s->loop;
                // A channel taken over from a voice whose sound had ended.
                for (Voice& other : voices_)
                    if (&other != &v && other.channel == v.channel) other.channel = -1;
            }
        }
        if (v.channel < 0) continue;
        if (s->isPlaying()) {
            // A source that is not playing counts as paused while its time is above 0, and as
            // stopped at 0.
            if (Mix_Paused(v.channel)) Mix_Resume(v.channel);
        } else if (s->time() > 0) {
            if (!Mix_Paused(v.channel)) Mix_Pause(v.channel);
        } else {
            Silence(v);
            continue;
        }
        // Set every frame, so volume and mute changes are heard at once and a reused channel does
        // not keep its former volume.
        Mix_Volume(v.channel, MixerVolume(*s));
    }
}

DesktopAudio::Playback DesktopAudio::PlaybackOf(const engine::AudioSource& source) const {
    Playback p;
    for (const Voice& v : voices_) {
        // Mix_Playing is also true for a paused channel, so a paused voice gets past this test.
        if (v.source.get() != &source || v.channel < 0 || !Mix_Playing(v.channel)) continue;
        p.playing = true;
        p.paused = Mix_Paused(v.channel) != 0;
        p.looping = v.looping;
        // A volume of -1 only asks for the current one.
        p.volume = Mix_Volume(v.channel, -1);
    }
    return p;
}

void DesktopAudio::OnComponentRemoving(engine::Engine&, engine::Component& component) {
    // Only the sound stops here; the voice itself goes in OnFrameEnd once its reference is empty.
    for (Voice& v : voices_)
        if (v.source.get() == &component) Silence(v);
}

void DesktopAudio::OnSceneUnloading(engine::Engine&, engine::Scene&) { HaltAll(); }

void DesktopAudio::OnShutdown(engine::Engine&) { HaltAll(); }

}  // namespace engine

#pragma once
// Synthesised clips for the 22 named sound sources.
#include <memory>
#include <string_view>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"

class SoundManager;

namespace content {

// The clip of a named source (built on first use and shared); a tone for names it does not know.
// Besides the named sources: the vehicles' "carEngineStartSFX", "carEngineLoopSFX" (loops),
// "tyreScreechSFX" (loops) and "nosSFX" (loops).
std::shared_ptr<engine::AudioClip> SoundClipFor(std::string_view sourceName);
// A fresh clip, not cached (start-up cost measurements).
std::shared_ptr<engine::AudioClip> SynthesiseClip(std::string_view sourceName);
// "Music" for the gameplay music, "Sound" for every other source.
const char* MixerGroupFor(std::string_view sourceName);
// The current engine's mixer: groups "Sound" and "Music", their volumes exposed under the same names.
// The settings object owns its levels.
std::shared_ptr<engine::AudioMixer> GameMixer();
// The gameplay scene's sound manager with a source of its clip for each named field.
SoundManager* BuildSoundManager();

}  // namespace content

#pragma once
// Synthesised clips for the 22 named sound sources.
#include <memory>
#include <string_view>

#include "Scripts/Bridge/UiBridge.h"

namespace content {

// The clip of a named source (built on first use and shared); a tone for names it does not know.
std::shared_ptr<const game::SoundClip> SoundClipFor(std::string_view sourceName);
// "Music" for the gameplay music, "Sound" for every other source.
const char* MixerGroupFor(std::string_view sourceName);

}  // namespace content

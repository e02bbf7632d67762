/*
 * Derives playback state from game time: Play stamps the start, and isPlaying compares the time
 * elapsed since then with the clip's length.
 */
#include "Scripts/Bridge/UiBridge.h"

#include "engine/core/runtime.h"

namespace game {

namespace {
bool gListenerPaused = false;
}

void SoundSource::Play() {
    playing_ = true;
    ++playCount_;
    startedAt_ = engine::Time::time();
}

bool SoundSource::isPlaying() const {
    if (!playing_) return false;
    // With a loop or no clip there is no end time to compare.
    if (loop || !clip) return playing_;
    return engine::Time::time() - startedAt_ < clip->length();
}

void SoundSource::SetListenerPaused(bool paused) { gListenerPaused = paused; }
bool SoundSource::ListenerPaused() { return gListenerPaused; }

}  // namespace game

#pragma once
// Stand-ins for the UI and audio layers until those land: just the state the game writes and
// tests read. Swap the aliases at the bottom of this file for the engine types when they exist.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace game {

// A bar image: the fill amount, 0 to 1.
class BarImage : public engine::Component {
public:
    float fillAmount() const { return fill_; }
    void SetFillAmount(float v) { fill_ = v < 0 ? 0 : (v > 1 ? 1 : v); }
    engine::Color color = engine::Color::White();

private:
    float fill_ = 1.0f;
};

// A text label (rich text bold allowed).
class Label : public engine::Component {
public:
    std::string text;
    bool richText = true;
};

// A sound clip: mono samples at a fixed rate.
struct SoundClip {
    std::string name;
    int sampleRate = 22050;
    std::vector<float> samples;
    float length() const { return sampleRate > 0 ? static_cast<float>(samples.size()) / sampleRate : 0.0f; }
};

// An audio source: plays its clip from the start; routed to the "Sound" or "Music" group.
class SoundSource : public engine::Component {
public:
    std::shared_ptr<const SoundClip> clip;
    std::string group = "Sound";
    float volume = 1.0f;
    bool loop = false;
    void Play();
    void Stop() { playing_ = false; }
    bool isPlaying() const;
    int playCount() const { return playCount_; }
    double startedAt() const { return startedAt_; }
    // The listener's global pause holds every source (the state survives; nothing is heard).
    static void SetListenerPaused(bool paused);
    static bool ListenerPaused();

private:
    bool playing_ = false;
    int playCount_ = 0;
    double startedAt_ = 0;
};

}  // namespace game

#pragma once
// A cut-scene timeline on a scene object: a length in seconds, tracks that pose the scene from the
// playhead, objects that are shown only while it plays, and signals raised as the playhead passes
// their times. It plays on game time, so it stands still while the game is paused.
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"

namespace engine {

enum class PlayState : uint8_t { Stopped, Playing, Paused };

class TimelinePlayer : public Component {
public:
    // Seconds; a length that is negative or not finite plays as 0.
    float duration = 0;
    // Starts each time the object is enabled while stopped.
    bool playOnAwake = true;

    // Raised when it starts from the beginning, and when it stops (at its end, skipped or stopped).
    Event<> played;
    Event<> stopped;

    float length() const;
    float time() const { return time_; }
    PlayState state() const { return state_; }
    bool playing() const { return state_ == PlayState::Playing; }

    // From the beginning when stopped; a paused one goes on.
    void Play();
    void Pause();
    // Ends it where it is: the shown objects hide, the playhead goes back to 0, signals not reached stay silent.
    void Stop();
    // Jumps to the end: the tracks take their final pose and the signals not reached yet are raised in
    // order, then it stops. Nothing happens while stopped.
    void Skip();

    // A track is called with the playhead each frame it plays (and with the end when skipped).
    void AddTrack(std::function<void(float time)> evaluate);
    // Active exactly while playing or paused.
    void AddShown(GameObject* go);
    // An event raised once per play when the playhead reaches `at` (0 raises as it starts).
    Event<>& AddSignal(float at);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct Signal {
        float at;
        Event<> raised;
    };
    void MoveTo(float t);
    void End();
    void SetShown(bool on);

    PlayState state_ = PlayState::Stopped;
    float time_ = 0;
    bool reachedStart_ = false;
    std::vector<std::function<void(float)>> tracks_;
    std::vector<Ref<GameObject>> shown_;
    std::deque<Signal> signals_;  // handed out by reference: a deque does not move them
};

}  // namespace engine

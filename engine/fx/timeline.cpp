/*
 * Drives a cut scene from a single playhead: Play shows the objects and poses the tracks at 0,
 * Update moves the playhead on, and reaching the end or calling Stop hides the objects and
 * rewinds. Handlers run in the middle of these steps and may call back into the player, so state_
 * is set before they run and checked again after them.
 */
#include "engine/fx/timeline.h"

#include <cmath>

#include "engine/core/runtime.h"

namespace engine {

float TimelinePlayer::length() const {
    return duration > 0 && std::isfinite(duration) ? duration : 0.0f;
}

void TimelinePlayer::AddTrack(std::function<void(float)> evaluate) {
    if (evaluate) tracks_.push_back(std::move(evaluate));
}

void TimelinePlayer::AddShown(GameObject* go) {
    if (!go) return;
    shown_.emplace_back(go);
    // Added during a play or a pause, the object keeps its present active state until the next
    // Stop or Play.
    if (state_ == PlayState::Stopped) go->SetActive(false);
}

Event<>& TimelinePlayer::AddSignal(float at) {
    signals_.push_back(Signal{std::isfinite(at) ? at : 0.0f, {}});
    return signals_.back().raised;
}

void TimelinePlayer::SetShown(bool on) {
    for (const Ref<GameObject>& go : shown_)
        if (go) go->SetActive(on);
}

void TimelinePlayer::Play() {
    if (state_ == PlayState::Paused) {
        state_ = PlayState::Playing;
        return;
    }
    if (state_ == PlayState::Playing) return;
    state_ = PlayState::Playing;
    time_ = 0;
    SetShown(true);
    played.Invoke();
    for (auto& track : tracks_) track(0);
    for (Signal& s : signals_) {
        if (state_ != PlayState::Playing) return;  // a handler ended it
        // Signals at or before 0 are raised here, because MoveTo takes only times strictly after
        // the playhead it starts from.
        if (s.at <= 0) s.raised.Invoke();
    }
    if (state_ == PlayState::Playing && length() <= 0) End();
}

void TimelinePlayer::Pause() {
    if (state_ == PlayState::Playing) state_ = PlayState::Paused;
}

void TimelinePlayer::Stop() {
    if (state_ == PlayState::Stopped) return;
    // Set before hiding and raising, so a nested Stop, for instance from OnDisable, returns at
    // once.
    state_ = PlayState::Stopped;
    time_ = 0;
    SetShown(false);
    stopped.Invoke();
}

void TimelinePlayer::Skip() {
    if (state_ == PlayState::Stopped) return;
    MoveTo(length());
    // If a handler has already stopped it, End would leave the playhead at the length, since Stop
    // then returns early.
    if (state_ != PlayState::Stopped) End();
}

void TimelinePlayer::MoveTo(float t) {
    const float from = time_;
    time_ = t;
    for (auto& track : tracks_) track(t);
    for (Signal& s : signals_) {
        // A handler that pauses does not end the loop: the playhead has already passed the
        // remaining signals, so a later step would miss them.
        if (state_ == PlayState::Stopped) return;
        // Moving from 1.0 to 1.1 raises a signal at 1.1 now, and the next step, starting from 1.1,
        // does not repeat it.
        if (s.at > from && s.at <= t) s.raised.Invoke();
    }
}

void TimelinePlayer::End() {
    time_ = length();
    Stop();
}

void TimelinePlayer::OnEnable() {
    if (playOnAwake && state_ == PlayState::Stopped) Play();
}

void TimelinePlayer::OnDisable() {
    Stop();
}

void TimelinePlayer::Update() {
    if (state_ != PlayState::Playing) return;
    const float end = length();
    const float t = time_ + Time::deltaTime();
    MoveTo(t < end ? t : end);
    if (state_ == PlayState::Playing && time_ >= end) End();
}

}  // namespace engine

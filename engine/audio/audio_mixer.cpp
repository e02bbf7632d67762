/*
 * Turns a tree of groups with decibel volumes into linear gains. The mixer owns its groups and
 * keeps the master first, so a new group can fall back to it as parent. An exposed parameter is a
 * name bound to one group: setting it writes that group's volume, which the next walk up the tree
 * picks up.
 */
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

float AudioMixer::DbToGain(float dB) {
    if (!(dB > kSilenceDb)) return 0.0f;  // also NaN
    // Amplitude scale: -20 dB gives 0.1, and values above 20 dB are held at a gain of 10.
    return std::pow(10.0f, std::min(dB, kMaxDb) / 20.0f);
}

float AudioMixerGroup::Gain() const {
    float g = 1.0f;
    // Gains multiply up the chain, so one silent ancestor silences the group; -20 dB under -20 dB
    // gives 0.01.
    for (const AudioMixerGroup* p = this; p; p = p->parent_) g *= AudioMixer::DbToGain(p->volumeDb_);
    return g;
}

std::shared_ptr<AudioMixer> AudioMixer::Create(std::string name) { return std::make_shared<AudioMixer>(std::move(name)); }

AudioMixer::AudioMixer(std::string name) : name_(std::move(name)) {
    auto master = std::make_unique<AudioMixerGroup>();
    master->name_ = "Master";
    groups_.push_back(std::move(master));
}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(std::string name, AudioMixerGroup* parent) {
    bool ours = false;
    for (auto& g : groups_) ours |= g.get() == parent;
    auto g = std::make_unique<AudioMixerGroup>();
    g->name_ = std::move(name);
    // Null or a group of another mixer becomes the master, so no chain leads to a group this mixer
    // does not own.
    g->parent_ = ours ? parent : groups_.front().get();
    groups_.push_back(std::move(g));
    return Share(groups_.back().get());
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(std::string_view name) {
    for (auto& g : groups_)
        if (g->name_ == name) return Share(g.get());
    return nullptr;
}

bool AudioMixer::ExposeVolume(std::string parameter, AudioMixerGroup* group) {
    bool ours = false;
    for (auto& g : groups_) ours |= g.get() == group;
    if (!ours || parameter.empty()) return false;
    // A known name is bound to the new group instead of being added twice.
    for (auto& p : params_)
        if (p.name == parameter) {
            p.group = group;
            return true;
        }
    params_.push_back({std::move(parameter), group});
    return true;
}

bool AudioMixer::SetFloat(std::string_view parameter, float dB) {
    // NaN compares false with both bounds, so the clamp below would store it.
    if (std::isnan(dB)) return false;
    for (auto& p : params_)
        if (p.name == parameter) {
            p.group->volumeDb_ = std::clamp(dB, kSilenceDb, kMaxDb);
            return true;
        }
    return false;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& dB) const {
    for (auto& p : params_)
        if (p.name == parameter) {
            dB = p.group->volumeDb_;
            return true;
        }
    return false;
}

}  // namespace engine

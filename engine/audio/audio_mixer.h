#pragma once
// Mixer groups with volumes in decibels, exposed to code as named float parameters.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AudioMixer;

class AudioMixerGroup {
public:
    const std::string& name() const { return name_; }
    AudioMixerGroup* parent() const { return parent_; }
    float volumeDb() const { return volumeDb_; }
    // Linear gain of this group times its parents'.
    float Gain() const;

private:
    friend class AudioMixer;
    std::string name_;
    AudioMixerGroup* parent_ = nullptr;
    float volumeDb_ = 0;
};

class AudioMixer : public std::enable_shared_from_this<AudioMixer> {
public:
    static constexpr float kSilenceDb = -80.0f;  // and anything below is silence
    static constexpr float kMaxDb = 20.0f;

    // Mixers are shared: a group handed to a source keeps its mixer alive.
    static std::shared_ptr<AudioMixer> Create(std::string name = "Mixer");

    const std::string& name() const { return name_; }
    std::shared_ptr<AudioMixerGroup> master() { return Share(groups_.front().get()); }
    // A new group under parent (the master when none).
    std::shared_ptr<AudioMixerGroup> AddGroup(std::string name, AudioMixerGroup* parent = nullptr);
    std::shared_ptr<AudioMixerGroup> FindGroup(std::string_view name);
    // Names a group's volume as a parameter code can set.
    bool ExposeVolume(std::string parameter, AudioMixerGroup* group);

    // False for a name that is not exposed or a value that is not a number; dB is clamped to -80..20.
    bool SetFloat(std::string_view parameter, float dB);
    bool GetFloat(std::string_view parameter, float& dB) const;

    static float DbToGain(float dB);

    explicit AudioMixer(std::string name);  // use Create

private:
    std::shared_ptr<AudioMixerGroup> Share(AudioMixerGroup* g) {
        return std::shared_ptr<AudioMixerGroup>(shared_from_this(), g);
    }
    std::string name_;
    std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
    struct Param {
        std::string name;
        AudioMixerGroup* group;
    };
    std::vector<Param> params_;
};

}  // namespace engine

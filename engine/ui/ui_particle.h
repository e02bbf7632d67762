#pragma once
// A burst of small images thrown out from an element's centre, fading as they go: the UI's particle
// effect. The images are made at the first play and reused.
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class Image;

class UIParticleBurst : public Component {
public:
    int count = 12;
    float distance = 160;  // how far they fly, in the element's units
    float duration = 0.6f;
    Color color{1.0f, 0.85f, 0.2f, 1.0f};
    Vec2 particleSize{18, 18};

    void Play();
    int playCount() const { return plays_; }
    // Any of the burst's images still on its way.
    bool playing() const;

private:
    std::vector<Ref<Image>> particles_;
    int plays_ = 0;
};

}  // namespace engine

#pragma once
// Particles drawn in the UI (confetti over a popup): small squares thrown from the element's centre
// in canvas units, falling and fading out. A fixed buffer sized once, so a burst allocates nothing;
// headless runs simulate the same state.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/graphic.h"

namespace engine {

class UIParticles : public Graphic {
public:
    struct Particle {
        Vec2 position{0};  // canvas units from the element's centre
        Vec2 velocity{0};
        float age = 0;
        float lifetime = 0;
        float size = 0;
        int colorIndex = 0;
    };

    int maxParticles = 48;
    int burstCount = 32;           // thrown at once by Burst (and when enabled, with burstOnEnable)
    float lifetime = 1.4f;         // seconds
    float speed = 700;             // canvas units per second
    float spreadDegrees = 70;      // each side of straight up
    Vec2 gravity{0, -1100};
    float size = 18;
    bool burstOnEnable = true;
    std::vector<Color> colors{Color(1.0f, 0.8f, 0.2f, 1), Color(0.3f, 0.85f, 0.45f, 1), Color(0.35f, 0.6f, 1.0f, 1),
                              Color(1.0f, 0.4f, 0.35f, 1)};

    UIParticles() { raycastTarget = false; }
    void Burst();
    void Clear() { count_ = 0; }
    int particleCount() const { return count_; }
    const Particle& particle(int i) const { return particles_[static_cast<size_t>(i)]; }
    uint64_t emittedTotal() const { return emitted_; }
    // How opaque a particle is at its age (fades over the last third of its life).
    float AlphaOf(const Particle& p) const;
    void Simulate(float dt);

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    float Random01();
    std::vector<Particle> particles_;
    int count_ = 0;
    uint64_t emitted_ = 0;
    uint32_t seed_ = 0x2545F491u;
};

}  // namespace engine

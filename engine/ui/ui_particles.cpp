/*
 * Simulates a burst of particles in a buffer whose first count_ entries are the live ones.
 * Enabling the component may start a burst, and each update then ages and moves the live entries
 * by the frame time.
 */
#include "engine/ui/ui_particles.h"

#include <algorithm>
#include <cmath>

#include "engine/core/particle_motion.h"
#include "engine/core/runtime.h"

namespace engine {

void UIParticles::Awake() {
    particles_.resize(static_cast<size_t>(std::max(maxParticles, 0)));
}

void UIParticles::OnEnable() {
    if (burstOnEnable) Burst();
}

void UIParticles::Update() {
    Simulate(Time::deltaTime());
}

float UIParticles::Random01() {
    // A xorshift step: a nonzero seed never becomes zero. The low 24 bits divided by 2^24 give a
    // value from 0 up to but not including 1.
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    return static_cast<float>(seed_ & 0xFFFFFF) / static_cast<float>(0x1000000);
}

void UIParticles::Burst() {
    // A template's settings may have changed the size after Awake: grow here, never while playing.
    if (particles_.size() < static_cast<size_t>(std::max(maxParticles, 0)))
        particles_.resize(static_cast<size_t>(maxParticles));
    const int room = static_cast<int>(particles_.size()) - count_;
    // A burst is cut to the free slots: with 48 slots and 32 live particles, a second burst of 32
    // adds 16.
    const int n = std::min(std::max(burstCount, 0), room);
    for (int i = 0; i < n; ++i) {
        Particle& p = particles_[static_cast<size_t>(count_++)];
        const float angle = (Random01() * 2 - 1) * spreadDegrees * math::kDeg2Rad;
        const float v = speed * (0.55f + 0.45f * Random01());
        p.position = Vec2(0);
        p.velocity = Vec2(std::sin(angle), std::cos(angle)) * v;
        p.age = 0;
        p.lifetime = lifetime * (0.7f + 0.3f * Random01());
        p.size = size * (0.6f + 0.4f * Random01());
        p.colorIndex = colors.empty() ? 0 : static_cast<int>(emitted_ % colors.size());
        ++emitted_;
    }
}

float UIParticles::AlphaOf(const Particle& p) const {
    if (p.lifetime <= 0) return 0;
    const float left = 1.0f - p.age / p.lifetime;
    // With a lifetime of 1.4, age 0.7 gives 1.5, clamped to 1, and age 1.12 gives 0.6.
    return std::clamp(left * 3.0f, 0.0f, 1.0f);
}

void UIParticles::Simulate(float dt) {
    if (!(dt > 0)) return;
    AgeAndMoveParticles(particles_.data(), count_, gravity, dt);
}

}  // namespace engine

/*
 * Simulates particles and trails on the CPU in buffers that are reused from frame to frame. A
 * particle system ages and moves its live particles, then emits new ones into the free end of its
 * array; a trail ages its points, drops expired ones and adds one where its object now is. Update
 * passes game time to Simulate, which can also be called directly with a step. Enabled components
 * are listed per engine, and Awake must size the buffers before anything is emitted.
 */
#include "engine/fx/particles.h"

#include <algorithm>

#include "engine/core/particle_motion.h"
#include "engine/core/runtime.h"

namespace engine {

namespace {
// The current engine's enabled systems.
struct ParticleSystems {
    std::vector<ParticleSystem*> enabled;
};
std::vector<ParticleSystem*>& Registry() { return Runtime::Current().State<ParticleSystems>().enabled; }
}  // namespace

const std::vector<ParticleSystem*>& ParticleSystem::All() {
    return Registry();
}

void ParticleSystem::Awake() {
    particles_.resize(static_cast<size_t>(std::max(1, maxParticles)));
    // Mixes in the instance id so that systems with different ids draw different random sequences.
    seed_ ^= static_cast<uint32_t>(GetInstanceID()) * 2654435761u;
    if (playOnAwake) playing_ = true;
}

void ParticleSystem::OnEnable() {
    auto& list = Registry();
    if (slot_ >= 0) return;
    slot_ = static_cast<int>(list.size());
    list.push_back(this);
}

void ParticleSystem::OnDisable() {
    // Live particles go at once, but playing_ is left alone, so a playing system emits again when
    // re-enabled.
    Clear();
    if (slot_ < 0) return;
    auto& list = Registry();
    ParticleSystem* last = list.back();
    list[static_cast<size_t>(slot_)] = last;
    last->slot_ = slot_;
    list.pop_back();
    slot_ = -1;
}

void ParticleSystem::Play() {
    // The buffer follows maxParticles as set by the time it plays (builders set it after Awake).
    const size_t capacity = static_cast<size_t>(std::max(1, maxParticles));
    // Reallocating discards the live particles; with an unchanged capacity they stay and Play
    // merely resumes emission.
    if (particles_.size() != capacity) {
        particles_.assign(capacity, Particle{});
        count_ = 0;
    }
    playing_ = true;
}

void ParticleSystem::Stop() {
    playing_ = false;
    carry_ = 0;
}

void ParticleSystem::Clear() {
    count_ = 0;
    carry_ = 0;
}

float ParticleSystem::Random01() {
    // Its own generator: smoke must not move the game's random draws.
    seed_ = seed_ * 1664525u + 1013904223u;
    // The top 24 bits fit a float exactly, so the result is at least 0 and never reaches 1.
    return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
}

float ParticleSystem::SizeOf(const Particle& p) const {
    const float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    return startSize + (endSize - startSize) * t;
}

void ParticleSystem::Simulate(float dt) {
    // Written as a negation so that a NaN step is rejected along with zero and negative ones.
    if (!(dt > 0)) return;
    // Runs before the emission checks, so particles already in the air keep moving and ageing
    // after Stop.
    AgeAndMoveParticles(particles_.data(), count_, gravity, dt);
    if (!playing_ || emissionRate <= 0 || lifetime <= 0) return;
    // The fraction carries over between frames: at 30 per second and a step of 1/60, each frame
    // adds 0.5 and every second frame emits one.
    carry_ += emissionRate * dt;
    const Transform* t = transform();
    const Vec3 origin = t->position();
    const Quat rot = t->rotation();
    const int capacity = static_cast<int>(particles_.size());
    while (carry_ >= 1.0f) {
        carry_ -= 1.0f;
        // The carry is spent even when the buffer is full; otherwise the backlog would burst out
        // as soon as slots came free.
        if (count_ >= capacity) continue;  // full: this one is skipped
        Particle& p = particles_[static_cast<size_t>(count_++)];
        const Vec3 side((Random01() * 2 - 1) * spread, (Random01() * 2 - 1) * spread, 0);
        p.position = origin;
        p.velocity = rot * ((emitDirection + side) * startSpeed);
        p.age = 0;
        // Varies each life from 75% to just under 125%: a lifetime of 0.8 gives 0.6 to 1.0
        // seconds.
        p.lifetime = lifetime * (0.75f + 0.5f * Random01());
        p.size = startSize;
        ++emitted_;
    }
}

void ParticleSystem::Update() {
    Simulate(Time::deltaTime());
}

// --- trails -------------------------------------------------------------------------------------------

namespace {
struct TrailRegistry {
    std::vector<TrailRenderer*> trails;
};
std::vector<TrailRenderer*>& Trails() { return Runtime::Current().State<TrailRegistry>().trails; }
}  // namespace

const std::vector<TrailRenderer*>& TrailRenderer::All() { return Trails(); }

void TrailRenderer::OnEnable() {
    Trails().push_back(this);
}

void TrailRenderer::OnDisable() {
    std::erase(Trails(), this);
    Clear();
}

void TrailRenderer::Awake() {
    points_.resize(static_cast<size_t>(std::max(2, maxPoints)));
}

void TrailRenderer::Clear() {
    head_ = count_ = 0;
    // Makes the next point start a new segment instead of joining on to the cleared trail.
    wasEmitting_ = false;
}

void TrailRenderer::Simulate(float dt) {
    if (!(dt > 0) || points_.empty()) return;
    for (int i = 0; i < count_; ++i) points_[static_cast<size_t>((head_ + i) % capacity())].age += dt;
    // Points are added in time order and age by the same step, so the expired ones sit together at
    // the head and the loop can stop at the first younger one.
    while (count_ > 0 && points_[static_cast<size_t>(head_)].age >= time) {
        head_ = (head_ + 1) % capacity();
        --count_;
    }
    const bool gap = !wasEmitting_;
    wasEmitting_ = emitting;
    if (!emitting) return;
    const Vec3 here = transform()->position();
    // The first point after a pause skips the distance test, so a new segment starts even right
    // beside the old one.
    if (!gap && count_ > 0 && glm::length(here - point(count_ - 1).position) < minVertexDistance) return;
    // A full ring gives up its oldest point; the write index below then lands on the slot just
    // freed.
    if (count_ == capacity()) {
        head_ = (head_ + 1) % capacity();
        --count_;
    }
    Point& p = points_[static_cast<size_t>((head_ + count_) % capacity())];
    p.position = here;
    p.age = 0;
    p.startsSegment = gap;
    ++count_;
}

void TrailRenderer::Update() {
    Simulate(Time::deltaTime());
}

}  // namespace engine

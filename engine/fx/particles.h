#pragma once
// A small CPU particle system (exhaust, tyre smoke) and a trail's emitting switch. Particles live
// in a fixed buffer sized once, so a playing system allocates nothing; headless runs simulate the
// same state and simply draw nothing.
#include <cstdint>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

struct Particle {
    Vec3 position{0};
    Vec3 velocity{0};
    float age = 0;
    float lifetime = 0;
    float size = 0;
};

class ParticleSystem : public Component {
public:
    int maxParticles = 64;
    float emissionRate = 30;       // particles per second while playing
    float lifetime = 0.8f;         // seconds
    float startSpeed = 1.0f;       // m/s along the object's emit direction
    Vec3 emitDirection{0, 0, -1};  // local
    float spread = 0.3f;           // sideways share of the start speed, random each way
    float startSize = 0.12f;
    float endSize = 0.45f;
    Vec3 gravity{0, 0.4f, 0};      // smoke rises a little
    Color color = Color(0.45f, 0.45f, 0.45f, 0.5f);
    bool playOnAwake = false;

    void Play();
    void Stop();  // stops emitting; live particles fade out
    void Clear();
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_; }
    int particleCount() const { return count_; }
    const Particle& particle(int i) const { return particles_[static_cast<size_t>(i)]; }
    // Size of a particle at its age.
    float SizeOf(const Particle& p) const;
    uint64_t emittedTotal() const { return emitted_; }

    // Advances by dt; the frame hook calls it with the frame's game time.
    void Simulate(float dt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // The current engine's enabled systems, densely packed, for the renderer (order not kept).
    static const std::vector<ParticleSystem*>& All();

private:
    float Random01();
    std::vector<Particle> particles_;
    int count_ = 0;
    bool playing_ = false;
    float carry_ = 0;
    uint64_t emitted_ = 0;
    uint32_t seed_ = 0x9E3779B9u;
    int slot_ = -1;
};

// A skid trail: while emitting it lays points where its object passes, each fading out after `time`
// seconds, in a ring sized once (a long slide drops its oldest points rather than allocating).
class TrailRenderer : public Component {
public:
    bool emitting = false;
    float time = 2.0f;               // seconds a point stays
    float minVertexDistance = 0.15f;  // metres between points
    int maxPoints = 96;
    float width = 0.18f;
    Color color = Color(0.05f, 0.05f, 0.05f, 0.65f);

    struct Point {
        Vec3 position{0};
        float age = 0;
        bool startsSegment = false;  // the first point after a pause in emitting: not joined to the one before
    };
    // Oldest first.
    int pointCount() const { return count_; }
    const Point& point(int i) const { return points_[static_cast<size_t>((head_ + i) % capacity())]; }
    void Clear();
    void Simulate(float dt);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // The current engine's enabled trails, for the renderer (order not kept).
    static const std::vector<TrailRenderer*>& All();

private:
    int capacity() const { return static_cast<int>(points_.size()); }
    std::vector<Point> points_;
    int head_ = 0, count_ = 0;
    bool wasEmitting_ = false;
};

}  // namespace engine

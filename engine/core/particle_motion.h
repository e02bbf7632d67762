#pragma once
// The motion the world's and the UI's particles share.

namespace engine {

// Ages each of the first `count` particles and moves it under gravity; one whose lifetime is over is
// dropped by moving the last one into its place, so the live ones stay packed at the front.
template <class Particle, class Vector>
void AgeAndMoveParticles(Particle* particles, int& count, const Vector& gravity, float dt) {
    for (int i = 0; i < count;) {
        Particle& p = particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) {
            p = particles[--count];
            continue;
        }
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        ++i;
    }
}

}  // namespace engine

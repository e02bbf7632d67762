#include "engine/traffic/traffic.h"

namespace engine {

void TrafficSystem::Awake() {
    if (!current_) current_ = this;
}
void TrafficSystem::OnDestroy() {
    if (current_.get() == this) current_ = nullptr;
}
int TrafficSystem::GetTrafficIndex(const GameObject* go) const {
    if (!go) return -1;
    for (size_t i = 0; i < cars_.size(); ++i)
        if (cars_[i].active && cars_[i].object.get() == go) return static_cast<int>(i);
    return -1;
}
void TrafficSystem::RemoveFromTrafficControl(int index) {
    if (index < 0 || index >= static_cast<int>(cars_.size())) return;
    cars_[static_cast<size_t>(index)].active = false;
}
int TrafficSystem::activeCarCount() const {
    int n = 0;
    for (const Car& c : cars_) n += c.active ? 1 : 0;
    return n;
}
Routine TrafficSystem::Initialize(Transform* player) {
    player_ = player;
    initialised_ = true;
    co_await NextFrame{};
}
void TrafficSystem::FixedUpdate() {}
void TrafficSystem::Step(float) {}

}  // namespace engine

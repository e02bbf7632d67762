#include "Scripts/PlayerItemHolder.h"

#include "Scripts/InteractableItemBase/PickNDropInteractableBase.h"

void PlayerItemHolder::Subscribe(PickNDropInteractableBase* point) {
    if (!point || IsSubscribed(point)) return;
    pickNDropPointBaseList.emplace_back(point);
}

void PlayerItemHolder::UnSubscribe(PickNDropInteractableBase* point) {
    std::erase_if(pickNDropPointBaseList, [point](const auto& p) { return !p || p.get() == point; });
}

bool PlayerItemHolder::IsSubscribed(const PickNDropInteractableBase* point) const {
    for (const auto& p : pickNDropPointBaseList)
        if (p.get() == point) return true;
    return false;
}

engine::Routine PlayerItemHolder::Initialize() {
    co_await engine::NextFrame{};
}

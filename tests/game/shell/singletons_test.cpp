// Every scene manager's Instance: the first one wins, a second one of the kind is either left alive
// and unreachable or destroys its own object, and the slot empties when its holder is destroyed so
// the next scene's manager takes it.
#include <string>
#include <vector>

#include "Scripts/CameraSwitcher.h"
#include "Scripts/Character/CharacterAnimationHandler.h"
#include "Scripts/Character/Controller/MyCharacterController.h"
#include "Scripts/ControlsInputManager.h"
#include "Scripts/GameplayManager.h"
#include "Scripts/GameplayUIManager.h"
#include "Scripts/InventoryManager.h"
#include "Scripts/MiniMapHandler.h"
#include "Scripts/OrderManagementSystem.h"
#include "Scripts/PoolingSystem/PoolSystemManager.h"
#include "Scripts/SceneLoadManager.h"
#include "Scripts/Services/AdsCaller.h"
#include "Scripts/SoundManager.h"
#include "Scripts/TutorialHandler.h"
#include "Scripts/Vehicle/EnterExitVehicleManager.h"
#include "game_fixture.h"

namespace {

using engine::Component;
using engine::GameObject;

// One row per manager class, with the type hidden behind two function pointers so that a single
// loop can run the same steps on all of them.
struct Kind {
    const char* name;
    Component* (*make)(GameObject*);
    Component* (*instance)();
    bool duplicateDestroysItself;
};

// T is fixed at compile time, so neither lambda captures anything and both convert to the plain
// function pointers in Kind. T needs a static Instance() whose result converts to Component*.
template <class T>
Kind Of(const char* name, bool duplicateDestroysItself) {
    return {name, [](GameObject* go) -> Component* { return go->AddComponent<T>(); },
            []() -> Component* { return T::Instance(); }, duplicateDestroysItself};
}

struct Singletons : GameFixture {
    // Made, then parked inactive so only the registration runs (no start-up routine).
    engine::Ref<Component> Make(const Kind& k, const std::string& name) {
        GameObject* go = GameObject::Create(name);
        Component* c = k.make(go);
        go->SetActive(false);
        // Returned as a Ref, which tests false once the component is destroyed; the test relies on
        // this to see whether the duplicate survived.
        return c;
    }
};

TEST_F(Singletons, TheFirstOfAKindWinsAndTheSlotEmptiesWithIt) {
    const std::vector<Kind> kinds = {
        Of<SceneLoadManager>("SceneLoadManager", true),
        Of<PoolSystemManager>("PoolSystemManager", true),
        Of<SoundManager>("SoundManager", true),
        Of<ControlsInputManager>("ControlsInputManager", true),
        Of<InventoryManager>("InventoryManager", false),
        Of<GameplayManager>("GameplayManager", false),
        Of<OrderManagementSystem>("OrderManagementSystem", false),
        Of<GameplayUIManager>("GameplayUIManager", false),
        Of<MiniMapHandler>("MiniMapHandler", false),
        Of<TutorialHandler>("TutorialHandler", false),
        Of<EnterExitVehicleManager>("EnterExitVehicleManager", false),
        Of<AdsCaller>("AdsCaller", false),
        Of<CameraSwitcher>("CameraSwitcher", false),
        Of<CharacterAnimationHandler>("CharacterAnimationHandler", false),
        Of<MyCharacterController>("MyCharacterController", false),
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        // The slot is static and outlives each turn of the loop, so it has to be empty before the
        // first object is made.
        EXPECT_EQ(k.instance(), nullptr);
        engine::Ref<Component> first = Make(k, "first");
        engine::Ref<Component> second = Make(k, "second");
        // A duplicate that destroys itself is gone only after a frame has passed, so its Ref is
        // checked after this.
        Frames(1);
        ASSERT_TRUE(first);
        EXPECT_EQ(k.instance(), first.get());
        EXPECT_EQ(static_cast<bool>(second), !k.duplicateDestroysItself);

        // Only the holder is destroyed here. For a kind that tolerates duplicates, second is still
        // alive, and the slot must become empty instead of passing to it.
        GameObject::Destroy(first->gameObject());
        Frames(1);
        EXPECT_EQ(k.instance(), nullptr) << "a surviving duplicate does not take over";

        // For the tolerant kinds this happens with second still alive, so a new registration fills
        // the slot whatever older duplicates exist.
        engine::Ref<Component> next = Make(k, "next");
        EXPECT_EQ(k.instance(), next.get()) << "the next scene's manager takes the empty slot";
        // second is already empty for the kinds whose duplicate destroys itself, hence the check
        // before each destroy. Clearing both leaves nothing in the scene for the next kind.
        for (const engine::Ref<Component>& c : {second, next})
            if (c) GameObject::Destroy(c->gameObject());
        Frames(1);
        EXPECT_EQ(k.instance(), nullptr);
    }
}

}  // namespace

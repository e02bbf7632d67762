// Interactables: the order of outlines, controller and events; the enter point's reports to the
// enter and exit manager; pick-and-drop registration; the disable step.
#include <string>
#include <vector>

#include "Scripts/InteractableItemBase/EnterVehicleInteractable.h"
#include "Scripts/InteractableItemBase/InteractableItemPoints/CustomerPoints.h"
#include "Scripts/InteractableItemBase/PickNDropInteractableBase.h"
#include "Scripts/PlayerItemHolder.h"
#include "Scripts/Vehicle/EnterExitVehicleManager.h"
#include "Scripts/Vehicle/VehicleBase.h"
#include "walk_fixture.h"

namespace {

// Makes a courier and, through Make, one interactable of the type under test, and logs what its
// start and end events see at the moment they fire. The player stands at z -20 and Make adds no
// collider, so the starts and ends come from the tests' own calls. subs is declared after trace,
// so the subscriptions go before the vector their handlers write to.
struct InteractablesTest : WalkFixture {
    MyCharacterController* player = nullptr;
    std::vector<std::string> trace;
    std::vector<engine::Subscription> subs;
    void SetUp() override {
        player = content::BuildCourierCharacter(nullptr, engine::Vec3(0, 0, -20), engine::Quat(1, 0, 0, 0))
                     ->GetComponent<MyCharacterController>();
        Frames(1);
    }
    // The outline joins the list before EndBuild, so the component already has it when the build
    // ends, and the frame that follows lets its first-frame work run. Both handlers read
    // outlineEffectList[0], which exists for each T made here.
    template <class T>
    T* Make(const char* name, engine::Transform* parent = nullptr) {
        engine::Runtime::Current().BeginBuild();
        engine::GameObject* go = engine::GameObject::Create(name, parent);
        T* t = go->AddComponent<T>();
        auto* outline = engine::GameObject::Create("Outline", go->transform())->AddComponent<OutlineEffect>();
        t->outlineEffectList.emplace_back(outline);
        engine::Runtime::Current().EndBuild();
        Frames(1);
        // The state is read inside the handler, not after the call, so the text shows the order.
        // An event raised before the outlines were switched would log "started outline=off".
        subs.push_back(t->onInteractionStartedEvent.Add([this, t] {
            trace.push_back(std::string("started outline=") +
                            (t->outlineEffectList[0]->enabled() ? "on" : "off") +
                            " controller=" + (t->myCharacterController ? "set" : "none"));
        }));
        subs.push_back(t->onInteractionEndedEvent.Add([this, t] {
            trace.push_back(std::string("ended outline=") +
                            (t->outlineEffectList[0]->enabled() ? "on" : "off") +
                            " controller=" + (t->myCharacterController ? "set" : "none"));
        }));
        return t;
    }
};

TEST_F(InteractablesTest, StartAndEndRaiseTheirEventsAfterTheStateIsSet) {
    auto* i = Make<InteractableBase>("Thing");
    EXPECT_FALSE(i->outlineEffectList[0]->enabled()) << "the first frame leaves outlines off";
    EXPECT_EQ(i->outlineEffectList[0]->OutlineWidth, 7.0f);
    EXPECT_EQ(i->outlineEffectList[0]->OutlineMode, OutlineEffect::Mode::OutlineVisible);
    i->OnInteractionStarted(player);
    i->OnInteractionEnded();
    // Exactly two entries: the start saw outline and controller set, and the end saw both already
    // cleared.
    EXPECT_EQ(trace, (std::vector<std::string>{"started outline=on controller=set",
                                               "ended outline=off controller=none"}));
    // Ending one that never started still switches the outlines off.
    i->outlineEffectList[0]->SetEnabled(true);
    i->OnInteractionEnded();
    EXPECT_FALSE(i->outlineEffectList[0]->enabled());
}

TEST_F(InteractablesTest, PickAndDropPointsRegisterWithTheItemHolderOnce) {
    auto* point = Make<PickUpInteractablePoint>("Point");
    PlayerItemHolder* holder = player->playerItemHolder.get();
    // The proximity scan and the camera's cone both hold it: registered once, and kept until
    // the second of them lets go.
    point->OnInteractionStarted(player);
    point->OnInteractionStarted(player);
    // Two starts give one entry. The first end leaves the size at 1 and the second takes it to 0,
    // so starts are counted per point and one end is not enough to remove it.
    EXPECT_EQ(holder->PickNDropPointBaseList().size(), 1u);
    point->OnInteractionEnded();
    EXPECT_EQ(holder->PickNDropPointBaseList().size(), 1u);
    point->OnInteractionEnded();
    EXPECT_TRUE(holder->PickNDropPointBaseList().empty());
    // Ended again with no controller known: nothing to unregister, and nothing fails.
    point->OnInteractionEnded();
    EXPECT_TRUE(holder->PickNDropPointBaseList().empty());
}

// Deactivating the object takes the point off the holder's list without any call to
// OnInteractionEnded here. The completion listener, added once before that, must still fire after
// reactivation. The enter point differs: disabling it clears its start and end listeners.
TEST_F(InteractablesTest, APooledPointLeavesTheHolderButKeepsItsListeners) {
    auto* point = Make<DropInteractablePoint>("Point");
    int completed = 0;
    const engine::Subscription heard = point->onInteractionCompleted.Add([&] { ++completed; });
    point->OnInteractionStarted(player);
    point->gameObject()->SetActive(false);
    EXPECT_TRUE(player->playerItemHolder->PickNDropPointBaseList().empty());
    point->gameObject()->SetActive(true);
    point->onInteractionCompleted.Invoke();
    EXPECT_EQ(completed, 1);
}

TEST_F(InteractablesTest, TheEnterPointFindsItsVehicleAndReportsBeforeItsOutlines) {
    // The manager is created before the enter point and never passed to it, so the point has to
    // reach it by itself.
    auto* manager =
        engine::GameObject::Create("EnterExitVehicleManager")->AddComponent<EnterExitVehicleManager>();
    engine::Runtime::Current().BeginBuild();
    engine::GameObject* car = engine::GameObject::Create("Car");
    auto* vehicle = car->AddComponent<VehicleBase>();
    // The enter point goes under Body, two levels below the VehicleBase on Car, so looking only at
    // the direct parent would not find the vehicle.
    engine::GameObject* holder = engine::GameObject::Create("Body", car->transform());
    engine::Runtime::Current().EndBuild();
    auto* enter = Make<EnterVehicleInteractable>("EnterPoint", holder->transform());
    EXPECT_EQ(enter->GetVehicleBase(), vehicle);
    // The link runs both ways: the point knows its vehicle, and the vehicle holds the point.
    EXPECT_EQ(vehicle->enterVehicleInteractable.get(), enter);

    const engine::Subscription heard = enter->onInteractionStartedEvent.Add([&] {
        // Checked while the event is being raised. If the base start ran before the report, the
        // manager would still hold no interactable here.
        EXPECT_EQ(manager->currentEnterVehicleInteractable.get(), enter) << "reported before the base start";
    });
    enter->OnInteractionStarted(player);
    EXPECT_EQ(manager->currentMyCharacterController.get(), player);
    enter->OnInteractionEnded();
    EXPECT_FALSE(manager->currentEnterVehicleInteractable);
    EXPECT_EQ(manager->currentMyCharacterController.get(), player) << "an end report keeps the controller";
    // Its disable step drops every listener.
    enter->SetEnabled(false);
    // subs and heard still hold their Subscription objects, so the listeners are gone because of
    // the disable and not because a handle was released.
    EXPECT_FALSE(enter->onInteractionStartedEvent.HasListeners());
    EXPECT_FALSE(enter->onInteractionEndedEvent.HasListeners());
}

}  // namespace

// The camera cone: finding the food box and the customer points, starting and ending their
// interactions, registering them with the item holder and colouring the aiming dot.
#include <string>
#include <vector>

#include "Scripts/GameplayManager.h"
#include "Scripts/InteractableItemBase/InteractableItemPoints/CustomerPoints.h"
#include "Scripts/InteractableItemBase/InteractableItemPoints/DeliveryStorageInteractableBase/FoodDeliveryBox.h"
#include "Scripts/PlayerItemHolder.h"
#include "Scripts/RaycastFoodBoxInteraction.h"
#include "engine/core/prefs.h"
#include "engine/ui/ui.h"
#include "walk_fixture.h"

namespace {

using engine::Vec3;

// The dot is expected to be exactly green while a target is held and exactly white when nothing is
// found.
const engine::Color kGreen(0, 1, 0, 1);
const engine::Color kWhite(1, 1, 1, 1);

// Puts a bare camera 1.5 m up, looking along +z, with the cone on it and the courier half a metre
// behind. Targets made by a test write their start and end events into one shared list, so the
// order between different targets can be checked as well as the number of events.
struct ConeTest : WalkFixture {
    RaycastFoodBoxInteraction* cone = nullptr;
    MyCharacterController* player = nullptr;
    engine::Image* dot = nullptr;
    std::vector<std::string> events;
    // Declared after events, so the subscriptions are destroyed before the list their handlers
    // write to.
    std::vector<engine::Subscription> subs;

    void SetUp() override {
        engine::Runtime::Current().BeginBuild();
        // The player stands behind the camera's start, out of the cone's way (its layer is ignored too).
        player = content::BuildCourierCharacter(nullptr, Vec3(0, 0, -0.5f), engine::Quat(1, 0, 0, 0))
                     ->GetComponent<MyCharacterController>();
        engine::GameObject* camGo = engine::GameObject::Create("MainCamera");
        camGo->transform()->SetPosition(Vec3(0, 1.5f, 0));
        auto* cam = camGo->AddComponent<engine::Camera>();
        cone = camGo->AddComponent<RaycastFoodBoxInteraction>();
        cone->cam = cam;
        cone->characterController = player;
        // Targets are left on their default layer and are still found, so this mask names what the
        // casts pass over, not what they look for.
        cone->interactionLayers = engine::LayerBit(content::kPlayerLayer);
        engine::GameObject* gmGo = engine::GameObject::Create("GameplayManager");
        auto* gm = gmGo->AddComponent<GameplayManager>();
        gm->SetEnabled(false);  // only its aiming dot is wanted here
        dot = engine::GameObject::Create("Dot")->AddComponent<engine::Image>();
        // Starts grey, neither of the expected colours, so a white or green dot can only have been
        // set by the cone.
        dot->color = engine::Color(0.5f, 0.5f, 0.5f, 1);
        gm->DotImage = dot;
        engine::Runtime::Current().EndBuild();
        Frames(1);
    }

    // Builds a tagged sphere of radius 0.3 carrying the component T and subscribes to it before
    // any frame runs, so the first start is not missed. The handlers keep the name pointer, not a
    // copy of the text, so pass a string literal.
    template <class T>
    T* Target(const char* name, const char* tag, Vec3 at, bool withOutline = false) {
        engine::Runtime::Current().BeginBuild();
        engine::GameObject* go = engine::GameObject::Create(name);
        go->SetTag(tag);
        go->transform()->SetPosition(at);
        go->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
        T* t = go->AddComponent<T>();
        subs.push_back(
            t->onInteractionStartedEvent.Add([this, name] { events.push_back(std::string(name) + " started"); }));
        subs.push_back(t->onInteractionEndedEvent.Add([this, name] { events.push_back(std::string(name) + " ended"); }));
        // Base must be created before Outline: OutlineOf finds the effect by position, as the
        // second child of the first child.
        if (withOutline) {
            engine::GameObject* first = engine::GameObject::Create("Visual", go->transform());
            engine::GameObject::Create("Base", first->transform());
            engine::GameObject::Create("Outline", first->transform())->AddComponent<OutlineEffect>();
        }
        engine::Runtime::Current().EndBuild();
        return t;
    }
    // Only for targets made with withOutline set; the others have no children to walk through.
    OutlineEffect* OutlineOf(InteractableBase* t) {
        return t->transform()->GetChild(0)->GetChild(1)->gameObject()->GetComponent<OutlineEffect>();
    }
};

TEST_F(ConeTest, APointInTheConeIsHeldRegisteredAndLostOnce) {
    auto* point = Target<PickUpInteractablePoint>("PickUp", "PickUp", Vec3(0.4f, 1.2f, 3.0f), true);
    // Switched off first, so finding it enabled later proves that the interaction turned it on.
    OutlineOf(point)->SetEnabled(false);
    Frames(10);
    // Ten frames in view give a single start: holding a target does not start it again each frame.
    EXPECT_EQ(events, std::vector<std::string>{"PickUp started"});
    EXPECT_EQ(dot->color, kGreen);
    EXPECT_EQ(cone->currentPickUp.get(), point);
    EXPECT_TRUE(OutlineOf(point)->enabled());
    EXPECT_TRUE(player->playerItemHolder->IsSubscribed(point));
    EXPECT_EQ(point->myCharacterController.get(), player);

    // Moves the point out of reach without destroying it, so the end event, the white dot and the
    // removal from the item holder all come from losing sight of it.
    point->transform()->SetPosition(Vec3(0, 1.5f, 30));
    Frames(5);
    EXPECT_EQ(events, (std::vector<std::string>{"PickUp started", "PickUp ended"}));
    EXPECT_EQ(dot->color, kWhite);
    EXPECT_FALSE(cone->currentPickUp);
    EXPECT_FALSE(player->playerItemHolder->IsSubscribed(point));
}

TEST_F(ConeTest, TheFoodBoxCountsOnlyOnceTheTutorialHasWrittenTut) {
    auto* box = Target<FoodDeliveryBox>("Box", "Box", Vec3(0, 1.0f, 2.5f));
    Frames(5);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(dot->color, kWhite);
    // Written while the cone is already running and the box is in view: the value has to be read
    // during play, not just once at the start.
    engine::Prefs::SetInt("tut", 1);
    Frames(5);
    EXPECT_EQ(events, std::vector<std::string>{"Box started"});
    EXPECT_EQ(cone->currentBox.get(), box);
    EXPECT_EQ(dot->color, kGreen);
}

TEST_F(ConeTest, LookingFromOnePointToAnotherEndsTheFirstBeforeTheSecondStarts) {
    auto* a = Target<PickUpInteractablePoint>("A", "PickUp", Vec3(0, 1.5f, 3.0f));
    auto* b = Target<DropInteractablePoint>("B", "DropUp", Vec3(0, 1.5f, -3.0f));
    Frames(3);
    // Turns the camera to face B. The courier at z = -0.5 is now on the viewed side, but its layer
    // is passed over.
    cone->transform()->SetRotation(engine::math::Euler(0, 180, 0));
    Frames(3);
    EXPECT_EQ(events, (std::vector<std::string>{"A started", "A ended", "B started"}));
    EXPECT_FALSE(cone->currentPickUp);
    EXPECT_EQ(cone->currentDropUp.get(), b);
    (void)a;
}

TEST_F(ConeTest, TheEarlierCastWinsAndThePriorityListOnlyChoosesWhichKindsAreHandled) {
    // Casts go row by row from the top (i = -3 looks 45 degrees up): the raised drop-off point is
    // met before the pick-up point straight ahead.
    Target<PickUpInteractablePoint>("Ahead", "PickUp", Vec3(0, 1.5f, 3.0f));
    // 0.2679 is the tangent of 15 degrees, so this point sits about 0.8 m higher, in the line of
    // row i = -1. That row is cast before row i = 0, which meets the other point.
    Target<DropInteractablePoint>("Above", "DropUp", Vec3(0, 1.5f + 3.0f * 0.2679f, 3.0f));
    Frames(2);
    EXPECT_EQ(events, std::vector<std::string>{"Above started"});
    // A found kind missing from the list changes nothing: targets stay, the dot keeps its colour.
    cone->priorityOrder = {InteractionType::PickUp, InteractionType::Box};
    Frames(2);
    // The search still ends at the raised point, so the point ahead is not started either,
    // although its kind is on the list.
    EXPECT_EQ(events, std::vector<std::string>{"Above started"});
    EXPECT_EQ(dot->color, kGreen);
    EXPECT_TRUE(cone->currentDropUp);
}

TEST_F(ConeTest, TheSearchStopsAtTheFirstFindAndCastsAtMostFortyNineTimes) {
    Frames(1);
    EXPECT_EQ(cone->lastCastCount, 0) << "nothing it could find within reach: no casts";
    auto* behind = Target<PickUpInteractablePoint>("Behind", "PickUp", Vec3(0, 1.5f, -3.0f));
    Frames(1);
    // All 7 rows of 7 columns are cast and miss. Being within reach only makes the search
    // worthwhile; it does not make the point a find.
    EXPECT_EQ(cone->lastCastCount, 49) << "a point within reach but outside the cone";
    EXPECT_TRUE(events.empty());
    behind->transform()->SetPosition(Vec3(0, 1.5f, 3.0f));
    Frames(1);
    // Rows -3, -2 and -1 miss with 21 casts, then columns -3 to 0 of the middle row add four: the
    // 25th cast hits and the rest are skipped.
    EXPECT_EQ(cone->lastCastCount, 3 * 7 + 4) << "row i = 0, column j = 0";
    EXPECT_EQ(events, std::vector<std::string>{"Behind started"});
}

TEST_F(ConeTest, ATargetPastTheCastsReachIsNotFound) {
    // With a radius of 0.3 the near side of the sphere is still 0.7 m beyond the reach, so its
    // size cannot bring it into range.
    Target<PickUpInteractablePoint>("Far", "PickUp", Vec3(0, 1.5f, cone->rayDistance + 1.0f));
    Frames(2);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(dot->color, kWhite);
}

TEST_F(ConeTest, AHitWithoutTheExpectedComponentIsNothing) {
    engine::GameObject* fake = engine::GameObject::Create("Tagged");
    // The tag and the collider match a pick-up point, but there is no PickUpInteractablePoint on
    // the object. The dot must go from grey to white, just as when nothing is there.
    fake->SetTag("PickUp");
    fake->transform()->SetPosition(Vec3(0, 1.5f, 2.0f));
    fake->AddComponent<engine::SphereCollider>()->SetRadius(0.3f);
    Frames(3);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(dot->color, kWhite);
}

}  // namespace

/*
 * Builds the first-delivery scene and leaves it asleep until a completed order wakes it. The
 * trigger sits on its own object outside the scene's tree, so it can listen while that tree is
 * inactive; on the first completion it moves the pivot to the courier, records the courier's yaw
 * and activates the tree. The timeline then drives the rest: it signals the start, shows the
 * camera and bars, and turns the pivot from the recorded yaw. ObjectiveCutScene's completion event
 * switches the tree off again.
 */
#include "gameplay/CutScene.h"

#include "Scripts/Character/Controller/MyCharacterController.h"
#include "Scripts/Objectives/ObjectiveCutScene.h"
#include "Scripts/OrderManagementSystem.h"
#include "Scripts/SaveSystem.h"
#include "engine/camera/camera_collider.h"
#include "engine/camera/virtual_camera.h"
#include "engine/core/math.h"
#include "engine/fx/timeline.h"
#include "engine/ui/ui.h"
#include "player/Courier.h"
#include "ui/UiParts.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

constexpr float kSwingDegrees = 140.0f;

// Scene wiring: starts the cut-scene when the first order ever is completed, turned to where the
// courier stands and faces.
class FirstDeliveryCutSceneTrigger : public engine::Component {
public:
    engine::Ref<GameObject> cutScene;
    engine::Ref<engine::Transform> pivot;
    float startYaw = 0;

    void Start() override {
        if (OrderManagementSystem* orders = OrderManagementSystem::Instance())
            orders->onOrderCompleted.AddFor(this, [this](int) { OnOrderCompleted(); });
    }

private:
    void OnOrderCompleted() {
        GameObject* scene = cutScene.get();
        MyCharacterController* courier = MyCharacterController::Instance();
        // The saved count has to include the order that has just finished: 1 is the first
        // delivery, while 2 or more leaves the scene alone. The activeSelf test keeps a second
        // event from restarting a scene that is already on.
        if (SaveSystem::OrdersCompleted() != 1 || !scene || scene->activeSelf() || !courier || !pivot) return;
        pivot->SetPosition(courier->transform()->position());
        // Recorded before the scene is activated, because the timeline track adds its swing to
        // this value. Pitch and roll are dropped, so the orbit stays level.
        startYaw = courier->transform()->eulerAngles().y;
        pivot->SetEulerAngles(Vec3(0, startYaw, 0));
        scene->SetActive(true);
    }
};

}  // namespace

GameObject* BuildFirstDeliveryCutScene() {
    GameObject* root = GameObject::Create(kCutSceneName);
    auto* timeline = root->AddComponent<engine::TimelinePlayer>();
    timeline->duration = kCutSceneSeconds;
    auto* cutScene = root->AddComponent<ObjectiveCutScene>();

    // Round the courier from in front, looking at the hand-over.
    GameObject* pivot = Child("Pivot", root);
    GameObject* cameraGo = Child("Camera", pivot);
    auto* camera = cameraGo->AddComponent<engine::VirtualCamera>();
    camera->priority = 1000;
    camera->follow = pivot->transform();
    camera->lookAt = pivot->transform();
    camera->followOffset = Vec3(0, 3.2f, 6.0f);
    camera->lookAtOffset = Vec3(0, 1.1f, 0);
    camera->blendInTime = 0.6f;
    // Kept out of the walls as it swings round.
    cameraGo->AddComponent<engine::CameraCollider>()->collideAgainst = CameraSolidLayers();
    timeline->AddShown(cameraGo);

    GameObject* bars = Child("Bars", root);
    auto* canvas = bars->AddComponent<engine::Canvas>();
    canvas->scaleMode = engine::ScaleMode::ScaleWithScreenSize;
    canvas->matchWidthOrHeight = 0.5f;
    canvas->sortingOrder = 11;  // over the HUD, whose popups take touches; the bars take none
    bars->AddComponent<engine::RectTransform>()->Stretch();
    engine::Image* top = UiImage("Top", bars, Vec2(0.5f, 1), Vec2(0, 96), Color(0, 0, 0, 1));
    top->raycastTarget = false;
    auto* topRt = top->GetComponent<engine::RectTransform>();
    // Anchored across the full width, so the x size of 0 means no extra width. The pivot on the
    // top edge makes the bar hang down from the edge of the screen.
    topRt->SetAnchors(Vec2(0, 1), Vec2(1, 1));
    topRt->pivot = Vec2(0.5f, 1);
    UiLabel("Caption", top->gameObject(), "Your First Delivery!", 40, engine::TextAnchor::MiddleCenter, true)->color =
        Color(0.98f, 0.62f, 0.12f, 1);
    engine::Image* bottom = UiImage("Bottom", bars, Vec2(0.5f, 0), Vec2(0, 96), Color(0, 0, 0, 1));
    bottom->raycastTarget = false;
    auto* bottomRt = bottom->GetComponent<engine::RectTransform>();
    bottomRt->SetAnchors(Vec2(0, 0), Vec2(1, 0));
    bottomRt->pivot = Vec2(0.5f, 0);
    engine::Button* skip = UiButton("Skip", bars, Vec2(0.5f, 0), Vec2(260, 68), Vec2(0, 48),
                                    Color(0.15f, 0.18f, 0.24f, 1), "Skip (Video)", 28);
    skip->onClick.AddFor(cutScene, [cutScene] { cutScene->SkipCutSceneBtn(); });
    timeline->AddShown(bars);

    timeline->AddSignal(0).AddFor(cutScene, [cutScene] { cutScene->CutSceneStarted(); });
    // The track holds Refs and tests both before use, since the pivot and the trigger belong to
    // separate trees and either may be gone when the track runs.
    engine::Ref<engine::Transform> swing(pivot->transform());
    auto* trigger = GameObject::Create("FirstDeliveryCutSceneTrigger")->AddComponent<FirstDeliveryCutSceneTrigger>();
    trigger->cutScene = root;
    trigger->pivot = pivot->transform();
    engine::Ref<FirstDeliveryCutSceneTrigger> from(trigger);
    timeline->AddTrack([swing, from](float t) {
        if (!swing || !from) return;
        // Time maps linearly to yaw: with a startYaw of 90, t = 0 gives 90, t = 3 gives 160 and t
        // = 6 gives 230.
        swing->SetEulerAngles(Vec3(0, from->startYaw + kSwingDegrees * t / kCutSceneSeconds, 0));
    });
    // The completion ends it: the camera goes back to the courier.
    engine::Ref<GameObject> self(root);
    cutScene->onComplete.AddFor(cutScene, [self] {
        if (self) self->SetActive(false);
    });
    root->SetActive(false);
    return root;
}

}  // namespace content

// Pedestrians on screen: the courier's street-level view shows walkers, and one rammed by a moving
// body falls as a ragdoll.
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "Scripts/GameplayManager.h"
#include "Scripts/NPCBase/NPCBase.h"
#include "Scripts/NPCBase/NPCManager.h"
#include "Scripts/SceneLoadManager.h"
#include "Scripts/SoundManager.h"
#include "engine/assembly/engine.h"
#include "engine/core/visual.h"
#include "engine/physics/physics.h"
#include "engine/render/frame.h"
#include "engine/render/frame_image.h"
#include "engine/render/screenshot.h"
#include "engine/render/virtual_display.h"
#include "engine/render/window.h"
#include "game_fixture.h"
#include "window_game.h"
#include "gameplay/Scenes.h"
#include "player/Courier.h"
#include "rammer.h"

using engine::Vec3;
using engine::render::FrameImage;

namespace {


// A picture together with the camera matrix it was drawn with, so that world points can still be
// placed in it after the camera has moved on.
struct Shot {
    FrameImage image;
    engine::Mat4 viewProj{1};
};

}  // namespace

// Frames are driven by hand here, because the test has to change the scene between pictures and
// stop on conditions. It first finds a walker that is truly visible by comparing pictures with and
// without walkers, then sees it walk, rams it, and checks the fall.
TEST(GameWindow, WalkersOnTheStreetAndOneRammedFallsAsARagdoll) {
    START_DISPLAY_OR_SKIP(display, 640, 360);
    std::string err;

    WindowGame whole;
    whole.LoadFirstScene();
    GameFixture& game = whole.game;
    engine::render::GameWindow window;
    engine::render::WindowOptions o;
    o.width = 640;
    o.height = 360;
    ASSERT_EQ(window.Open(o), engine::render::kWindowOk);
    // Physics keeps its own 50 Hz step; fewer drawn frames keep the software renderer's bill down.
    constexpr float kFrame = 1.0f / 20.0f;
    // Steps the game until the given game time has passed, the condition holds or the window stops
    // pumping events. The condition is tested before each frame, so one already true draws
    // nothing. It does not report which end was reached, so callers check the state afterwards. At
    // 1/20 s a frame, one second is about 20 frames.
    const auto run = [&](double seconds, const std::function<bool()>& until = nullptr) {
        const double end = engine::Time::time() + seconds;
        while (engine::Time::time() < end && !(until && until())) {
            if (!window.PumpEvents(game.eng)) return;
            window.Frame(game.eng, kFrame);
        }
    };
    const auto capture = [&](Shot& s) {
        // Draws again before reading, so renderers switched on or off since the last frame show up
        // without the game stepping on.
        window.Draw(0, true);
        s.image.width = window.drawableWidth();
        s.image.height = window.drawableHeight();
        engine::render::ReadFramebuffer(s.image.width, s.image.height, s.image.rgb);
        const engine::Camera* cam = engine::Camera::main();
        s.viewProj = engine::render::PerspectiveProjection(
                         cam->fieldOfView, static_cast<float>(s.image.width) / static_cast<float>(s.image.height),
                         cam->nearClip, cam->farClip) *
                     engine::render::ViewMatrix(cam->transform()->position(), cam->transform()->rotation());
    };
    // Where a world point lands in the picture; false when behind the camera or off the picture.
    const auto toPixel = [](const Shot& s, const Vec3& p, int& x, int& y) {
        // After the divide by w the picture spans -1 to 1 with y up. In a 640 x 360 picture, (0.5,
        // 0.5) lands at x 480, y 90.
        const engine::Vec4 c = s.viewProj * engine::Vec4(p, 1.0f);
        if (c.w <= 0.3f) return false;
        x = static_cast<int>((c.x / c.w * 0.5f + 0.5f) * static_cast<float>(s.image.width));
        y = static_cast<int>((0.5f - c.y / c.w * 0.5f) * static_cast<float>(s.image.height));
        // The margin of 4 pixels leaves room for the small patch sampled around the point.
        return x >= 4 && y >= 4 && x < s.image.width - 4 && y < s.image.height - 4;
    };
    // Switches only the mesh renderers, so the walkers stay in the game and can be shown again
    // unchanged.
    const auto setDrawn = [](NPCBase* b, bool drawn) {
        std::vector<engine::MeshRenderer*> parts;
        b->gameObject()->GetComponentsInChildren<engine::MeshRenderer>(parts, true);
        for (engine::MeshRenderer* m : parts) m->SetEnabled(drawn);
    };

    // Until the loading panel has gone and the street is in view.
    const auto playing = [] {
        return GameplayManager::Instance() && GameplayManager::Instance()->IsInitialize() && SceneLoadManager::Instance() &&
               !SceneLoadManager::Instance()->panelShown();
    };
    // Returns as soon as play begins, or after 20 s at most; the assert below tells the two apart.
    run(20, playing);
    ASSERT_TRUE(playing());
    run(0.5);
    NPCManager* npcs = NPCManager::Instance();
    std::vector<NPCBase*> walkers;
    for (const auto& w : npcs->activeSpawnedNPCObjList)
        if (w) walkers.push_back(w.get());
    ASSERT_GT(walkers.size(), 10u);

    // The street-level view with and without the walkers drawn: a walker in view changes the
    // pixels at its chest.
    Shot with, without;
    // No frame runs between the two captures, so the walkers stand in the same places and their
    // absence is the difference looked for.
    capture(with);
    for (NPCBase* w : walkers) setDrawn(w, false);
    capture(without);
    for (NPCBase* w : walkers) setDrawn(w, true);
    const Vec3 eye = engine::Camera::main()->transform()->position();
    EXPECT_LT(eye.y, 6.0f) << "the courier's camera looks along the street";
    int inView = 0, seen = 0;
    NPCBase* target = nullptr;
    for (NPCBase* w : walkers) {
        int x = 0, y = 0;
        const Vec3 chest = w->transform()->position() + Vec3(0, 1.2f, 0);
        if (!toPixel(with, chest, x, y)) continue;
        ++inView;
        const Vec3 a = with.image.Around(x, y, 1), b = without.image.Around(x, y, 1);
        if (glm::length(a - b) < 0.05f) continue;  // behind a building or a car
        ++seen;
        const float d = glm::length(chest - eye);
        // Keeps the nearest visible walker between 6 and 35 m from the camera as the one to ram.
        if (d > 6 && d < 35 && (!target || d < glm::length(target->transform()->position() - eye))) target = w;
    }
    // Counted for the failure message only: it tells whether hiding the walkers changed the
    // picture at all.
    int changed = 0;
    for (int y = 0; y < with.image.height; ++y)
        for (int x = 0; x < with.image.width; ++x)
            if (glm::length(with.image.At(x, y) - without.image.At(x, y)) > 0.05f) ++changed;
    EXPECT_GT(seen, 0) << inView << " walkers in the view's frustum; " << changed << " pixels changed";
    // mkdtemp writes the unique name over the six X's in the string itself, so the paths are built
    // after it.
    std::string dir = ::testing::TempDir() + "courier_peds_XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    const std::string street = dir + "/street.png", fallen = dir + "/fallen.png";
    ASSERT_TRUE(engine::render::WritePng(street, with.image.width, with.image.height, with.image.rgb, err)) << err;
    ASSERT_NE(target, nullptr) << "no walker in clear view between 6 and 35 m";

    // They walk: the one in view moved over the last second, its animator at a walk.
    const Vec3 before = target->transform()->position();
    run(1);
    EXPECT_GT(glm::length(target->transform()->position() - before), 1.0f);
    EXPECT_GT(target->GetNPCAnimationHandler()->animator->GetFloat("MovementMagnitude"), 0.5f);

    // A heavy body comes at it head-on along its way at 10 m/s.
    Vec3 ahead = target->transform()->forward();
    // Flattened before normalising, so the ram moves level and at its full 10 m/s along the
    // ground.
    ahead.y = 0;
    ahead = glm::normalize(ahead);
    auto* ram = engine::GameObject::Create("Ram");
    ram->SetLayer(content::kVehicleComponentLayer);
    // Starts 5 m ahead and faces back at the walker. At 10 m/s it arrives in about half a second,
    // well within the 1.5 s allowed. The box is 1.6 m high with its middle at 0.9, so it spans 0.1
    // to 1.7 m above the walker's position.
    ram->transform()->SetPositionAndRotation(target->transform()->position() + ahead * 5.0f + Vec3(0, 0.9f, 0),
                                             engine::math::LookRotation(-ahead));
    ram->AddComponent<engine::BoxCollider>()->SetSize(Vec3(2.0f, 1.6f, 1.5f));
    auto* look = ram->AddComponent<engine::MeshRenderer>();
    look->size = Vec3(2.0f, 1.6f, 1.5f);
    look->color = engine::Color(0.8f, 0.1f, 0.1f, 1);
    auto* body = ram->AddComponent<engine::Rigidbody>();
    body->SetMass(900);
    // With gravity off and rotation frozen, the box neither drops nor tips over before it hits.
    body->SetUseGravity(false);
    body->SetFreezeRotation(true);
    body->SetVelocity(-ahead * 10.0f);
    auto* rammer = ram->AddComponent<Rammer>();
    SoundManager* sound = SoundManager::Instance();
    engine::AudioSource* hitSound =
        target->GetGenderType() == GenderType::Male ? sound->maleHitSFX.get() : sound->femaleHitSFX.get();

    // Ends at the moment of death, so the ragdoll and the hit sound are checked close to the
    // impact.
    run(1.5, [&] { return target->IsDead(); });
    ASSERT_TRUE(target->IsDead()) << "rammer contacts: " << rammer->hits;
    EXPECT_TRUE(target->GetCharacterRigHandler()->isRagDoll);
    run(0.1);
    EXPECT_TRUE(hitSound->isPlaying());
    run(1.5);
    // The ram is removed, and a few frames are run, so that it cannot hide the body in the last
    // picture.
    engine::GameObject::Destroy(ram);
    run(0.1);
    // The rig's own transform is measured, as it follows the fallen body's parts.
    const engine::Transform* hips = target->GetCharacterRigHandler()->rigsParentTrans.get();
    EXPECT_LT(hips->position().y, 0.6f) << "the body lies on the ground";
    EXPECT_TRUE(target->gameObject()->activeSelf()) << "a dead walker lies until the courier is far";
    Shot down;
    capture(down);
    ASSERT_TRUE(engine::render::WritePng(fallen, down.image.width, down.image.height, down.image.rgb, err)) << err;
    window.Close();
    if (HasFailure()) {
        std::printf("frames kept: %s %s\n", street.c_str(), fallen.c_str());
    } else {
        // The files go first, because rmdir removes only an empty directory.
        unlink(street.c_str());
        unlink(fallen.c_str());
        rmdir(dir.c_str());
    }
}

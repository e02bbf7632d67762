// A delivery's sights in a real window: the phone in the hand with an order on its screen and its
// outline, the nitro flames, the tyre smoke of a hand-brake slide and the helicopter's downwash.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "Scripts/Character/Controller/MyCharacterController.h"
#include "Scripts/GameplayManager.h"
#include "Scripts/OrderManagementSystem.h"
#include "Scripts/SaveSystem.h"
#include "Scripts/Vehicle/VehicleManager.h"
#include "engine/assembly/engine.h"
#include "engine/fx/particles.h"
#include "engine/render/frame_image.h"
#include "engine/render/window.h"
#include "window_game.h"
#include "riding.h"

namespace {

using engine::Vec3;

// The shots are taken at this size, and the fixed pixel rectangles below are measured against it:
// 200 to 440 across is the middle 240 pixels of 640, and 120 to 360 down is the lower two thirds.
constexpr int kWidth = 640, kHeight = 360;

// Live particles of the systems named so under root.
int ParticlesNamed(engine::GameObject* root, const char* name) {
    // The list holds the particle systems of the whole game, so the parent check keeps out one of
    // the same name on another vehicle.
    int n = 0;
    for (engine::ParticleSystem* ps : engine::ParticleSystem::All())
        if (ps->gameObject()->name() == name && ps->transform()->IsChildOf(root->transform())) n += ps->particleCount();
    return n;
}

}  // namespace

// The stages share one run and lean on each other: the ride begun for the nitro gives the slide
// its speed, and the bike must be stopped and left before the helicopter takes its place.
TEST(DeliveryWindow, ThePhoneWithAnOrderFlamesSmokeAndDownwash) {
    START_DISPLAY_OR_SKIP(display, kWidth, kHeight);
    WindowGame run;
    GameFixture& game = run.game;
    engine::InputSystem& input = game.eng.input();
    auto tap = [&](engine::Key k) { TapKey(game, k); };
    // mkdtemp writes the unique name over the six X's in place, so the string has to be writable.
    std::string dir = ::testing::TempDir() + "courier_delivery_XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    engine::render::WindowRunReport last;
    // Taking a picture also moves the game on: called at 20.0 s, it saves the frame due at 20.25 s
    // and returns at about 20.3 s, with held keys still down. Its report stays in last until the
    // next shot overwrites it.
    auto shoot = [&](const char* name) {
        const std::string path = dir + "/" + name + ".png";
        const double now = game.rt.gameTime();
        last = engine::render::RunWindowedFor(game.eng, now + 0.3, {{now + 0.25, path}}, kWidth, kHeight);
        EXPECT_EQ(last.exitCode, 0) << path;
        engine::render::FrameImage f;
        EXPECT_TRUE(f.Load(path)) << path;
        return f;
    };
    // A failed ASSERT in here leaves only the lambda, so each caller checks HasFatalFailure()
    // afterwards and returns itself.
    auto getOn = [&](VehicleBase* v) {
        MyCharacterController::Instance()->transform()->SetPosition(v->VehicleCornersTransList().back()->position() +
                                                                    Vec3(0, 0.05f, 0));
        game.Seconds(0.5f);
        tap(engine::Key::E);
        game.rt.AdvanceUntil([&] { return v->IsControlledByPlayer(); }, 6, GameFixture::kDt);
        ASSERT_TRUE(v->IsControlledByPlayer());
    };

    // The saves are written before the first scene loads, so the game starts up with the tutorial
    // already at its last step.
    SaveSystem::SetCurrentTutorialStep(13);
    // Every vehicle owned, so no vehicle is offered when the order starts.
    for (int i = 0; i < 5; ++i) SaveSystem::SetVehicleUnlockStatus(i, true);
    run.LoadFirstScene();
    // The wait gives up silently after 15 s, so the condition is asserted again below.
    game.rt.AdvanceUntil([] { return GameplayManager::Instance() && GameplayManager::Instance()->IsInitialize(); },
                         15, GameFixture::kDt);
    ASSERT_TRUE(GameplayManager::Instance() && GameplayManager::Instance()->IsInitialize());
    game.Seconds(1.5f);
    VehicleBase* bike = VehicleManager::Instance()->CurrentVehicleBase();
    ASSERT_NE(bike, nullptr);
    getOn(bike);
    if (HasFatalFailure()) return;

    // An offer: the phone out with the HUD's button, its card on the screen in the lower middle.
    OrderManagementSystem* orders = OrderManagementSystem::Instance();
    game.rt.AdvanceUntil([&] { return orders->IsOfferStanding(); }, 12, GameFixture::kDt);
    ASSERT_TRUE(orders->IsOfferStanding());
    ASSERT_TRUE(game.eng.ui().ClickPath("HUD/Controls/CheckNewOrder"));
    game.Seconds(0.6f);
    const engine::render::FrameImage phone = shoot("courier_phone_order");
    const Vec3 acceptGreen(0.2f, 0.7f, 0.3f), cardBlue(0.14f, 0.17f, 0.23f);
    // The rectangle holds 240 x 240 = 57600 pixels, so 400 asks for under one per cent of it in
    // the card's colour.
    EXPECT_GT(phone.Count(200, 120, 440, 360, cardBlue, 0.06f), 400) << "the card fills the phone's screen";
    EXPECT_GT(phone.Count(200, 120, 440, 360, acceptGreen, 0.12f), 60) << "its accept button";
    EXPECT_GT(last.lastFrame.outlines, 0) << "the phone is outlined while the offer stands";
    ASSERT_TRUE(game.eng.ui().ClickPath("PhoneScreen/ItemInfoPanel/AcceptBtn"));

    // Nitro: flames out of the exhaust, seen from behind.
    input.FeedKey(engine::Key::W, true);
    game.Seconds(1.5f);
    input.FeedKey(engine::Key::LeftShift, true);
    game.Seconds(0.6f);
    // Counted before the shot, because the shot lets another 0.3 s of game time pass.
    const int flames = ParticlesNamed(bike->gameObject(), "NitroFlames");
    const engine::render::FrameImage nitro = shoot("courier_nitro");
    input.FeedKey(engine::Key::LeftShift, false);
    EXPECT_GT(flames, 5);
    EXPECT_GT(nitro.Count(0, 0, kWidth, kHeight, Vec3(1.0f, 0.55f, 0.1f), 0.18f), 8) << "orange flames";

    // A hand-brake slide at speed: the back wheel smokes.
    game.Seconds(1.0f);
    input.FeedKey(engine::Key::Space, true);
    game.Seconds(0.5f);
    const int smoke = ParticlesNamed(bike->gameObject(), "Smoke");
    const engine::render::FrameImage slide = shoot("courier_tyre_smoke");
    input.FeedKey(engine::Key::Space, false);
    input.FeedKey(engine::Key::W, false);
    EXPECT_GT(smoke, 3) << "tyre smoke while sliding";
    // This only shows that the picture is not one flat colour; the smoke itself is proven by the
    // particle count.
    EXPECT_GT(slide.LumaVariance(), 50.0f);

    // The helicopter's downwash stirs the ground while it is flown low.
    input.FeedKey(engine::Key::Space, true);
    // The absolute value lets a slow backward roll count as stopped too.
    game.rt.AdvanceUntil([&] { return std::abs(bike->CurrentSpeed()) < 1.0f; }, 10, GameFixture::kDt);
    input.FeedKey(engine::Key::Space, false);
    tap(engine::Key::Q);
    game.rt.AdvanceUntil([&] { return !bike->IsControlledByPlayer(); }, 5, GameFixture::kDt);
    ASSERT_FALSE(bike->IsControlledByPlayer());
    game.Seconds(1.5f);
    MyCharacterController* courier = MyCharacterController::Instance();
    // The move needs no undoing, since getOn places the courier beside the helicopter.
    courier->transform()->SetPosition(courier->transform()->position() + Vec3(-12, 0, 0));
    game.Seconds(0.5f);
    // Parked back at the spawn point, where the roster puts the next vehicle.
    engine::Transform* spawn = engine::GameObject::Find("VehicleSpawnPoint")->transform();
    bike->transform()->SetPositionAndRotation(spawn->position(), spawn->rotation());
    SaveSystem::SetVehicleUnlockStatus(4, true);
    VehicleManager::Instance()->SpawnVehicle(4, true);
    game.Seconds(1.0f);
    // Asked for anew, because bike still points to the vehicle ridden before.
    VehicleBase* heli = VehicleManager::Instance()->CurrentVehicleBase();
    ASSERT_NE(heli, nullptr);
    getOn(heli);
    if (HasFatalFailure()) return;
    game.Seconds(0.5f);
    input.FeedKey(engine::Key::Space, true);
    game.Seconds(1.5f);
    input.FeedKey(engine::Key::Space, false);
    game.Seconds(1.0f);
    const int dust = ParticlesNamed(heli->gameObject(), "Downwash");
    const engine::render::FrameImage wash = shoot("courier_downwash");
    EXPECT_GT(dust, 10) << "downwash under the helicopter";
    EXPECT_GT(wash.Count(0, 0, kWidth, kHeight, Vec3(0.75f, 0.72f, 0.65f), 0.08f), 30) << "dust on screen";

    // HasFailure() counts failed EXPECTs as well, so the pictures stay on disk to be looked at
    // after any miss that let the test run this far.
    if (HasFailure()) {
        std::printf("frames kept in %s\n", dir.c_str());
    } else {
        // These names must match those given to shoot: rmdir removes only an empty directory, so a
        // picture left out here would keep it in place.
        for (const char* n : {"courier_phone_order", "courier_nitro", "courier_tyre_smoke", "courier_downwash"})
            unlink((dir + "/" + n + ".png").c_str());
        rmdir(dir.c_str());
    }
}

#pragma once
// Playing the game as a player does: the stick, the keys and clicks on UI paths, with what the UI
// shows read back as text. The moves read the world to aim (where the courier, the bike and the
// customers are) and call nothing in the game.
#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "Scripts/CameraSwitcher.h"
#include "Scripts/Character/Controller/MyCharacterController.h"
#include "Scripts/InteractableItemBase/InteractableItemPoints/CustomerPoints.h"
#include "Scripts/InteractableItemBase/InteractableItemPoints/DeliveryStorageInteractableBase/FoodDeliveryBox.h"
#include "Scripts/MiniMapHandler.h"
#include "Scripts/PlayerItemHolder.h"
#include "Scripts/Vehicle/VehicleBase.h"
#include "Scripts/Vehicle/VehicleManager.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui_dump.h"
#include "game_fixture.h"
#include "riding.h"
#include "player/Courier.h"

struct PlayByInput : GameFixture {
    using Key = engine::Key;
    using Vec2 = engine::Vec2;
    using Vec3 = engine::Vec3;
    static constexpr const char* kDirection = "HUD/Direction/DirectionText text ";
    static constexpr const char* kPhoneCard = "PhoneScreen/ItemInfoPanel/";
    engine::InputSystem& input = eng.input();

    PlayByInput() { engine::Physics::ResetLayers(); }

    // ---- what the player sees ----
    std::string Screen() { return engine::DumpUI(eng.ui()); }
    bool Shows(std::string_view part) { return Screen().find(part) != std::string::npos; }
    bool Until(std::string_view part, float seconds) {
        rt.AdvanceUntil([&] { return Shows(part); }, seconds, kDt);
        return Shows(part);
    }
    // The text of the first element whose path ends with suffix, or "".
    std::string TextOf(std::string_view suffix) {
        const std::string s = Screen();
        const std::string key = std::string(suffix) + " ";
        size_t at = s.find(key);
        if (at == std::string::npos) return "";
        const size_t q = s.find('"', at);
        const size_t end = s.find('"', q + 1);
        return q == std::string::npos || end == std::string::npos ? "" : s.substr(q + 1, end - q - 1);
    }
    bool Click(std::string_view path) {
        std::string why;
        const bool ok = eng.ui().ClickPath(path, &why);
        EXPECT_TRUE(ok) << why;
        Frames(1);
        return ok;
    }

    // ---- input only ----
    void Stick(Vec2 v) { input.FeedControl(content::kStickControl, v); }
    void Tap(Key k) { TapKey(*this, k); }

    // ---- reading the world ----
    MyCharacterController* Courier() const { return MyCharacterController::Instance(); }
    VehicleBase* Bike() const { return VehicleManager::Instance()->CurrentVehicleBase(); }
    static Vec2 Flat(Vec3 v) { return Vec2(v.x, v.z); }
    static float Yaw(Vec2 d) { return std::atan2(d.x, d.y) * 57.2957795f; }
    static float Wrap(float a) { return std::fmod(a + 540.0f, 360.0f) - 180.0f; }

    // The full stick that walks along a flat world direction, as the camera sees it.
    static Vec2 StickTowards(Vec2 worldDir) {
        engine::Transform* cam = CameraSwitcher::Instance()->mainCamera->transform();
        Vec2 fwd = Flat(cam->forward()), right = Flat(cam->right());
        fwd = glm::length(fwd) > 1e-4f ? glm::normalize(fwd) : Vec2(0, 1);
        right = glm::length(right) > 1e-4f ? glm::normalize(right) : Vec2(1, 0);
        const Vec2 dir = glm::length(worldDir) > 1e-4f ? glm::normalize(worldDir) : Vec2(0, 1);
        return glm::normalize(Vec2(glm::dot(dir, right), glm::dot(dir, fwd)));
    }
    // Walks the courier with the stick straight towards a point until within reach.
    bool WalkTo(Vec3 target, float reach, float maxSeconds = 30) {
        const double end = engine::Time::time() + maxSeconds;
        while (engine::Time::time() < end) {
            const Vec2 d = Flat(target - Courier()->transform()->position());
            if (glm::length(d) < reach) {
                Stick(Vec2(0));
                Frames(10);
                return true;
            }
            Stick(StickTowards(d));
            Frames(1);
        }
        Stick(Vec2(0));
        const Vec3 c = Courier()->transform()->position();
        ADD_FAILURE() << "walked to " << c.x << " " << c.z << " short of " << target.x << " " << target.z;
        return false;
    }

    // Rides towards the destination, steering for a point a few metres along the minimap's route
    // (the destination itself while no route shows), until close enough to walk the rest; then
    // brakes to a stop. Something in the way (a car waiting for the courier) is backed away from
    // and passed on one side, then the other.
    bool RideTo(engine::Transform* destination, float maxSeconds = 90) {
        engine::MiniMapRoute* route = MiniMapHandler::Instance()->MiniMapRoutes();
        const double end = engine::Time::time() + maxSeconds;
        double slowSince = -1, reverseUntil = -1, swerveUntil = -1;
        float side = 1;
        while (engine::Time::time() < end) {
            const double now = engine::Time::time();
            VehicleBase* bike = Bike();
            const Vec3 at = bike->transform()->position();
            const float left = glm::length(Flat(destination->position() - at));
            const float speed = std::abs(bike->CurrentSpeed());
            if (left < 9.0f) break;
            Vec3 aim = destination->position();
            if (route->shown() && route->points().size() > 1) {
                // The first route point at least 5 m away, walking the route from its start.
                for (const Vec3& p : route->points())
                    if (glm::length(Flat(p - at)) > 5.0f) {
                        aim = p;
                        break;
                    }
            }
            Vec2 toAim = Flat(aim - at);
            if (now < swerveUntil && glm::length(toAim) > 0.1f) {
                const Vec2 n = glm::normalize(toAim);
                toAim = n * 6.0f + Vec2(n.y, -n.x) * (3.5f * side);
            }
            const float error = Wrap(Yaw(toAim) - Yaw(Flat(bike->transform()->forward())));
            const float steer = std::clamp(error / 30.0f, -1.0f, 1.0f);
            const float want = std::abs(error) > 30.0f ? 9.0f : 20.0f;
            float throttle = speed < want ? 1.0f : 0.0f;
            if (speed > 1.5f || now < reverseUntil) slowSince = -1;
            else if (slowSince < 0) slowSince = now;
            if (slowSince > 0 && now - slowSince > 2.0) {
                if (left < 25.0f) break;  // close enough to walk round it
                reverseUntil = now + 1.2;
                swerveUntil = reverseUntil + 3.0;
                side = -side;
                slowSince = -1;
            }
            if (now < reverseUntil) {
                Stick(Vec2(0, -1));
            } else {
                Stick(Vec2(steer, throttle));
            }
            Frames(1);
        }
        Stick(Vec2(0));
        input.FeedKey(Key::Space, true);
        rt.AdvanceUntil([&] { return std::abs(Bike()->CurrentSpeed()) < 1.0f; }, 8, kDt);
        input.FeedKey(Key::Space, false);
        Frames(5);
        return engine::Time::time() < end;
    }
    void GetOff() {
        Tap(Key::Q);
        Seconds(2.5f);
    }
    void GetOn() {
        ASSERT_TRUE(WalkTo(Bike()->VehicleCornersTransList().back()->position(), 1.3f));
        Seconds(0.3f);
        // Turned towards the bike with light touches until its enter button shows.
        for (int i = 0; i < 8 && !Shows("HUD/Controls/PlayerControls/EnterVehicle control"); ++i) {
            Stick(StickTowards(Flat(Bike()->transform()->position() - Courier()->transform()->position())) * 0.3f);
            Frames(6);
            Stick(Vec2(0));
            Seconds(0.3f);
        }
        Tap(Key::E);
        Seconds(2.5f);
        ASSERT_TRUE(Bike()->IsControlledByPlayer());
    }
    FoodDeliveryBox* Box() const { return Bike()->gameObject()->GetComponentInChildren<FoodDeliveryBox>(); }
    PlayerItemHolder* Hand() const { return Courier()->playerItemHolder.get(); }
    // At the customer of a point, pressing pick-and-drop.
    void HandOverAt(CustomerPointBase* point) {
        ASSERT_TRUE(WalkTo(point->customerSpawnPos->position(), 1.3f));
        Seconds(0.4f);
        Tap(Key::R);
        Seconds(0.5f);
    }
    // Waits for an offer on the phone, takes the phone out with the HUD's button and accepts.
    void AcceptOnThePhone() {
        ASSERT_TRUE(Until(std::string(kDirection) + "\"Accept Order\"", 12));
        ASSERT_TRUE(Until(std::string(kPhoneCard) + "ItemPrice/ItemPriceText text \"Price: ", 1));
        Click("HUD/Controls/CheckNewOrder");
        Seconds(0.6f);
        EXPECT_TRUE(Shows(std::string(kPhoneCard) + "AcceptBtn button")) << Screen();
        Click(std::string(kPhoneCard) + "AcceptBtn");
    }
};

#include "ui/Pictures.h"

#include <string>

#include "engine/ui/sprite_library.h"

namespace content {

namespace {

using engine::SpriteCanvas;
using Rgba = SpriteCanvas::Rgba;

// A head and shoulders on a round coloured ground.
void Avatar(const char* name, Rgba ground, Rgba skin, Rgba hair, Rgba shirt) {
    SpriteCanvas c(128, 128);
    c.Circle(64, 64, 63, ground);
    c.Circle(64, 128, 46, shirt);     // shoulders, cut by the edge
    c.Circle(64, 56, 30, skin);       // face
    c.RoundedRect(34, 22, 94, 46, 14, hair);
    c.Circle(53, 58, 3.5f, Rgba{0.1f, 0.1f, 0.12f, 1});
    c.Circle(75, 58, 3.5f, Rgba{0.1f, 0.1f, 0.12f, 1});
    c.RoundedRect(56, 70, 72, 74, 2, Rgba{0.55f, 0.25f, 0.2f, 1});
    c.AddTo(name);
}

// Three bands, across or down.
void Flag(const char* name, Rgba a, Rgba b, Rgba d, bool vertical) {
    SpriteCanvas c(96, 64);
    const Rgba bands[3] = {a, b, d};
    for (int i = 0; i < 3; ++i) {
        if (vertical) c.RoundedRect(32.0f * i, 0, 32.0f * (i + 1), 64, 0, bands[i]);
        else c.RoundedRect(0, 64.0f / 3 * i, 96, 64.0f / 3 * (i + 1), 0, bands[i]);
    }
    c.AddTo(name);
}

// A medal: a disc with a lighter ring.
void Medal(const char* name, Rgba body, Rgba rim) {
    SpriteCanvas c(96, 96);
    c.Circle(48, 48, 46, rim);
    c.Circle(48, 48, 38, body);
    c.Ring(48, 48, 30, 33, rim);
    c.AddTo(name);
}

}  // namespace

void MakeMenuPictures() {
    static bool made = false;
    if (made) return;
    made = true;

    const Rgba skinLight{0.96f, 0.8f, 0.66f, 1}, skinMid{0.82f, 0.6f, 0.42f, 1}, skinDark{0.55f, 0.37f, 0.25f, 1};
    Avatar("avatar_0", {0.98f, 0.62f, 0.12f, 1}, skinLight, {0.35f, 0.2f, 0.1f, 1}, {0.2f, 0.45f, 0.85f, 1});
    Avatar("avatar_1", {0.3f, 0.7f, 0.45f, 1}, skinMid, {0.1f, 0.1f, 0.1f, 1}, {0.9f, 0.9f, 0.92f, 1});
    Avatar("avatar_2", {0.85f, 0.3f, 0.35f, 1}, skinDark, {0.15f, 0.1f, 0.08f, 1}, {0.95f, 0.8f, 0.2f, 1});
    Avatar("avatar_3", {0.35f, 0.5f, 0.9f, 1}, skinLight, {0.9f, 0.75f, 0.3f, 1}, {0.3f, 0.3f, 0.35f, 1});
    Avatar("avatar_4", {0.6f, 0.4f, 0.85f, 1}, skinMid, {0.55f, 0.15f, 0.1f, 1}, {0.2f, 0.65f, 0.6f, 1});
    Avatar("avatar_5", {0.2f, 0.65f, 0.75f, 1}, skinDark, {0.05f, 0.05f, 0.05f, 1}, {0.85f, 0.4f, 0.15f, 1});

    Flag("flag_home", {0.98f, 0.62f, 0.12f, 1}, {1, 1, 1, 1}, {0.2f, 0.45f, 0.85f, 1}, true);
    Flag("flag_north", {0.15f, 0.3f, 0.7f, 1}, {1, 1, 1, 1}, {0.15f, 0.3f, 0.7f, 1}, false);
    Flag("flag_south", {0.1f, 0.55f, 0.3f, 1}, {0.95f, 0.85f, 0.2f, 1}, {0.8f, 0.15f, 0.15f, 1}, false);
    Flag("flag_east", {0.85f, 0.2f, 0.2f, 1}, {1, 1, 1, 1}, {0.85f, 0.2f, 0.2f, 1}, true);
    Flag("flag_west", {0.1f, 0.1f, 0.12f, 1}, {0.8f, 0.15f, 0.15f, 1}, {0.95f, 0.8f, 0.15f, 1}, false);

    Medal("rank_1", {0.95f, 0.75f, 0.15f, 1}, {1, 0.9f, 0.5f, 1});
    Medal("rank_2", {0.72f, 0.75f, 0.8f, 1}, {0.92f, 0.94f, 0.97f, 1});
    Medal("rank_3", {0.75f, 0.45f, 0.22f, 1}, {0.92f, 0.68f, 0.45f, 1});

    {  // a calendar page for the sign-in days
        SpriteCanvas c(96, 96);
        c.RoundedRect(10, 14, 86, 88, 10, {0.95f, 0.95f, 0.97f, 1});
        c.RoundedRect(10, 14, 86, 36, 10, {0.85f, 0.3f, 0.3f, 1});
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 4; ++col)
                c.RoundedRect(18.0f + col * 17, 44.0f + row * 14, 30.0f + col * 17, 54.0f + row * 14, 2,
                              {0.35f, 0.38f, 0.45f, 1});
        c.AddTo("badge_signin");
    }
    {  // a food packet for the deliveries
        SpriteCanvas c(96, 96);
        c.RoundedRect(16, 30, 80, 84, 8, {0.85f, 0.35f, 0.1f, 1});
        c.RoundedRect(16, 30, 80, 42, 6, {0.95f, 0.55f, 0.25f, 1});
        c.RoundedRect(42, 30, 54, 84, 0, {0.98f, 0.85f, 0.4f, 1});
        c.Ring(48, 24, 8, 12, {0.98f, 0.85f, 0.4f, 1});
        c.AddTo("badge_orders");
    }

    {
        SpriteCanvas on(64, 64), off(64, 64);
        on.RoundedRect(0, 0, 64, 64, 14, {0.98f, 0.62f, 0.12f, 1});
        off.RoundedRect(0, 0, 64, 64, 14, {0.2f, 0.23f, 0.3f, 1});
        on.AddTo(kTabSelectedSprite);
        off.AddTo(kTabUnselectedSprite);
    }
    {
        SpriteCanvas sun(128, 128);
        sun.Circle(64, 64, 60, {1, 0.85f, 0.35f, 0.35f});
        sun.Circle(64, 64, 40, {1, 0.8f, 0.2f, 1});
        sun.AddTo("weather_day");
        SpriteCanvas moon(128, 128);
        moon.Circle(64, 64, 60, {0.6f, 0.7f, 1, 0.2f});
        moon.Circle(64, 64, 40, {0.92f, 0.93f, 0.85f, 1});
        moon.Circle(80, 52, 34, {0.1f, 0.12f, 0.22f, 1});  // the shadow that makes it a crescent
        moon.AddTo("weather_night");
    }
}

}  // namespace content

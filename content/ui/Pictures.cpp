/*
 * Paints the menu's and the order card's pictures from circles, rings and rounded rectangles, so
 * no image files are needed for them. Each painter fills a SpriteCanvas and ends with AddTo, which
 * files the result under the name the UI looks up. Coordinates are pixels with y growing
 * downwards, and later shapes cover earlier ones, so the order of the calls is the layering.
 * MakeFoodPictures and MakeMenuPictures run the painters behind separate flags, so either set can
 * be made without the other.
 */
#include "ui/Pictures.h"

#include <string>
#include <utility>

#include "engine/ui/sprite_library.h"

namespace content {

namespace {

using engine::SpriteCanvas;
using Rgba = SpriteCanvas::Rgba;

// A head and shoulders on a round coloured ground.
void Avatar(const char* name, Rgba ground, Rgba skin, Rgba hair, Rgba shirt) {
    // The shoulder circle is centred on the bottom edge, so only its upper half shows, starting at
    // y 82. The face reaches down to y 86, and that 4 pixel overlap joins head and body without a
    // gap.
    SpriteCanvas c(128, 128);
    c.Circle(64, 64, 63, ground);
    c.Circle(64, 128, 46, shirt);     // shoulders, cut by the edge
    c.Circle(64, 56, 30, skin);       // face
    // Drawn after the face to cover its top: the hair spans y 22 to 46 while the face starts at
    // 26, and the eyes at 58 stay clear.
    c.RoundedRect(34, 22, 94, 46, 14, hair);
    c.Circle(53, 58, 3.5f, Rgba{0.1f, 0.1f, 0.12f, 1});
    c.Circle(75, 58, 3.5f, Rgba{0.1f, 0.1f, 0.12f, 1});
    c.RoundedRect(56, 70, 72, 74, 2, Rgba{0.55f, 0.25f, 0.2f, 1});
    c.AddTo(name);
}

// Three bands, across or down.
void Flag(const char* name, Rgba a, Rgba b, Rgba d, bool vertical) {
    // Upright bands are 32 pixels wide. Lying bands are 64/3, about 21.33 high, with edges at 0,
    // 21.33, 42.67 and 64; the division is done in floats because a whole-number 21 would leave
    // the last row unpainted.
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
    // The rim is a full disc that the smaller body then covers, leaving an 8 pixel border (46
    // minus 38). The thin ring from radius 30 to 33 reuses the rim colour inside the body.
    SpriteCanvas c(96, 96);
    c.Circle(48, 48, 46, rim);
    c.Circle(48, 48, 38, body);
    c.Ring(48, 48, 30, 33, rim);
    c.AddTo(name);
}

// The dishes are drawn on a 200x150 card, the size of the phone's picture slot.
constexpr int kFoodW = 200, kFoodH = 150;

// Stacked from the bottom up, with each layer overlapping the one under it so no background shows
// between them: the patty ends at y 100 where the bun begins at 96, and the top bun ends at 70
// over lettuce that begins at 66.
void Burger() {
    SpriteCanvas c(kFoodW, kFoodH);
    c.RoundedRect(42, 96, 158, 122, 12, {0.86f, 0.6f, 0.3f, 1});   // bottom bun
    c.RoundedRect(36, 80, 164, 100, 9, {0.42f, 0.22f, 0.12f, 1});  // patty
    c.RoundedRect(40, 74, 160, 84, 3, {0.98f, 0.78f, 0.15f, 1});   // cheese
    c.RoundedRect(34, 66, 166, 76, 5, {0.35f, 0.75f, 0.25f, 1});   // lettuce
    c.RoundedRect(42, 22, 158, 70, 28, {0.9f, 0.62f, 0.28f, 1});   // top bun
    // The first element spells out std::pair because the list's type is deduced from it; the bare
    // braces after it then convert to the same pair. The other position lists here rely on this
    // too.
    for (const auto& [x, y] : {std::pair{68.0f, 36.0f}, {92.0f, 34.0f}, {116.0f, 34.0f}, {136.0f, 38.0f},
                               {80.0f, 48.0f}, {124.0f, 48.0f}})
        c.Circle(x, y, 3, {1, 0.95f, 0.8f, 1});  // sesame
    c.AddTo("order_burger");
}

// Three discs on one centre with radii 68, 58 and 52 leave a 10 pixel crust and a 6 pixel ring of
// sauce around the cheese. The toppings go on last.
void Pizza() {
    SpriteCanvas c(kFoodW, kFoodH);
    c.Circle(100, 75, 68, {0.85f, 0.6f, 0.3f, 1});  // crust
    c.Circle(100, 75, 58, {0.85f, 0.2f, 0.12f, 1}); // sauce
    c.Circle(100, 75, 52, {0.98f, 0.88f, 0.55f, 1});
    for (const auto& [x, y] : {std::pair{78.0f, 55.0f}, {122.0f, 58.0f}, {100.0f, 80.0f}, {72.0f, 98.0f}, {126.0f, 100.0f}})
        c.Circle(x, y, 9, {0.78f, 0.15f, 0.12f, 1});
    for (const auto& [x, y] : {std::pair{98.0f, 50.0f}, {84.0f, 78.0f}, {116.0f, 82.0f}, {100.0f, 108.0f}})
        c.Circle(x, y, 4, {0.25f, 0.6f, 0.2f, 1});  // basil
    c.AddTo("order_pizza");
}

// In each roll the rice disc covers all but a 4 pixel edge of the seaweed (22 minus 18). The
// filling's colour depends on the position: the middle roll at x 100 is green, the outer two
// orange.
void Sushi() {
    SpriteCanvas c(kFoodW, kFoodH);
    c.RoundedRect(14, 40, 186, 122, 12, {0.15f, 0.15f, 0.18f, 1});  // the box
    c.RoundedRect(20, 46, 180, 116, 8, {0.75f, 0.2f, 0.18f, 1});
    for (const float x : {52.0f, 100.0f, 148.0f}) {
        c.Circle(x, 81, 22, {0.08f, 0.12f, 0.08f, 1});  // seaweed
        c.Circle(x, 81, 18, {0.97f, 0.97f, 0.95f, 1});  // rice
        c.Circle(x, 81, 8, x == 100.0f ? Rgba{0.35f, 0.7f, 0.3f, 1} : Rgba{0.98f, 0.5f, 0.3f, 1});
    }
    c.AddTo("order_sushi");
}

// The chopsticks go first so that the noodles and bowl hide their lower ends, and they seem to
// stand in the food. The rim comes last to cover the line where noodles and bowl meet.
void Noodles() {
    SpriteCanvas c(kFoodW, kFoodH);
    c.RoundedRect(138, 8, 146, 96, 3, {0.55f, 0.35f, 0.2f, 1});  // chopsticks
    c.RoundedRect(152, 12, 160, 98, 3, {0.55f, 0.35f, 0.2f, 1});
    c.RoundedRect(30, 62, 170, 128, 40, {0.85f, 0.15f, 0.15f, 1});  // bowl
    c.RoundedRect(44, 30, 156, 70, 18, {0.98f, 0.85f, 0.45f, 1});    // noodles heaped over the rim
    // Strands get shorter by 6 pixels at both ends and sit 9 lower each time: the first runs from
    // x 54 to 146 at y 38, the third from 66 to 134 at y 56.
    for (int i = 0; i < 3; ++i)
        c.RoundedRect(54.0f + 6 * i, 38.0f + 9 * i, 146.0f - 6 * i, 41.0f + 9 * i, 1.5f, {0.9f, 0.7f, 0.3f, 1});
    c.Circle(72, 44, 9, {0.9f, 0.6f, 0.45f, 1});  // chicken
    c.Circle(124, 46, 8, {0.35f, 0.7f, 0.3f, 1});
    c.RoundedRect(26, 60, 174, 74, 8, {0.95f, 0.95f, 0.95f, 1});    // rim
    c.AddTo("order_noodles");
}

// Here x is the left edge of a taco 80 pixels wide. The fillings are drawn before the shell, whose
// top at y 58 hides their lower parts; lettuce centred at 56 with radius 9 shows from 47 down to
// that edge.
void Tacos() {
    SpriteCanvas c(kFoodW, kFoodH);
    for (const float x : {20.0f, 104.0f}) {
        c.Circle(x + 24, 56, 9, {0.35f, 0.75f, 0.25f, 1});  // lettuce over the edge
        c.Circle(x + 44, 52, 9, {0.85f, 0.2f, 0.15f, 1});   // tomato
        c.Circle(x + 60, 56, 9, {0.35f, 0.75f, 0.25f, 1});
        c.RoundedRect(x, 58, x + 80, 124, 34, {0.96f, 0.78f, 0.3f, 1});  // the shell
        c.RoundedRect(x + 10, 60, x + 70, 70, 4, {0.5f, 0.28f, 0.15f, 1});
    }
    c.AddTo("order_taco");
}

// The leaves and most of the toppings sit above y 70, where the bowl begins. Painting the bowl
// after them cuts off the leaves' lower halves, so the salad looks as if it lies inside.
void Salad() {
    SpriteCanvas c(kFoodW, kFoodH);
    for (const auto& [x, y] : {std::pair{62.0f, 62.0f}, {88.0f, 50.0f}, {116.0f, 52.0f}, {140.0f, 64.0f}, {100.0f, 66.0f}})
        c.Circle(x, y, 20, {0.3f, 0.72f, 0.25f, 1});  // leaves
    c.Circle(80, 62, 9, {0.9f, 0.2f, 0.15f, 1});      // tomatoes
    c.Circle(126, 62, 9, {0.9f, 0.2f, 0.15f, 1});
    c.Circle(104, 50, 7, {0.98f, 0.9f, 0.4f, 1});
    c.RoundedRect(28, 70, 172, 130, 40, {0.95f, 0.95f, 0.97f, 1});  // bowl
    c.RoundedRect(40, 78, 160, 88, 4, {0.6f, 0.8f, 0.9f, 1});
    c.AddTo("order_salad");
}

// The handle is a whole ring reaching from x 71 to 105. The cup, painted afterwards up to x 94,
// hides its left part and leaves a loop on the right. The icing ring is narrower than the donut on
// both sides, so dough shows 4 pixels outside it and 2 inside.
void CoffeeAndDonut() {
    SpriteCanvas c(kFoodW, kFoodH);
    c.Ring(88, 78, 10, 17, {0.95f, 0.95f, 0.95f, 1});                 // the cup's handle
    c.RoundedRect(24, 40, 94, 124, 14, {0.95f, 0.95f, 0.95f, 1});     // cup
    c.RoundedRect(30, 44, 88, 56, 5, {0.4f, 0.22f, 0.1f, 1});         // coffee
    c.Ring(145, 92, 10, 36, {0.85f, 0.6f, 0.3f, 1});                  // donut
    c.Ring(145, 92, 12, 32, {0.95f, 0.45f, 0.65f, 1});                // icing
    for (const auto& [x, y] : {std::pair{130.0f, 72.0f}, {160.0f, 74.0f}, {170.0f, 100.0f}, {125.0f, 108.0f}})
        c.Circle(x, y, 2.5f, {1, 1, 1, 1});
    c.AddTo("order_coffee");
}

// The curry is painted over the rice, and their discs share x 90 to 104, so the two touch with no
// plate between them.
void Curry() {
    SpriteCanvas c(kFoodW, kFoodH);
    c.RoundedRect(20, 52, 180, 132, 40, {0.55f, 0.7f, 0.85f, 1});   // plate
    c.Circle(70, 84, 34, {0.98f, 0.98f, 0.94f, 1});                  // rice
    c.Circle(128, 86, 38, {0.9f, 0.55f, 0.12f, 1});                  // curry
    for (const auto& [x, y] : {std::pair{116.0f, 76.0f}, {140.0f, 92.0f}, {124.0f, 100.0f}})
        c.Circle(x, y, 7, {0.35f, 0.65f, 0.25f, 1});  // peas and beans
    c.Circle(142, 72, 7, {0.85f, 0.25f, 0.15f, 1});  // carrot
    c.AddTo("order_curry");
}

}  // namespace

// The flag is set before the drawing starts, and later calls return at once, so any builder that
// needs the dishes can call this. A new dish needs its painter added to this list as well as a
// matching name in the order data.
void MakeFoodPictures() {
    static bool made = false;
    if (made) return;
    made = true;
    Burger();
    Pizza();
    Sushi();
    Noodles();
    Tacos();
    Salad();
    CoffeeAndDonut();
    Curry();
}

void MakeMenuPictures() {
    static bool made = false;
    if (made) return;
    made = true;

    // The three skin tones repeat in order over the six avatars, so avatar_3 is light again and
    // avatar_5 dark.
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
        // The day cells start at x 18, 35, 52 and 69 and are 12 wide, so the last ends at 81,
        // inside the page's edge at 86. The rows start at y 44, below the red header that ends at
        // 36, and the last ends at 82 of 88.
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
        // The carrying loop is drawn last. Its ring spans y 12 to 36, so it overlaps the packet's
        // top edge at 30 and looks attached.
        SpriteCanvas c(96, 96);
        c.RoundedRect(16, 30, 80, 84, 8, {0.85f, 0.35f, 0.1f, 1});
        c.RoundedRect(16, 30, 80, 42, 6, {0.95f, 0.55f, 0.25f, 1});
        c.RoundedRect(42, 30, 54, 84, 0, {0.98f, 0.85f, 0.4f, 1});
        c.Ring(48, 24, 8, 12, {0.98f, 0.85f, 0.4f, 1});
        c.AddTo("badge_orders");
    }

    {
        // These two sprites take their names from the header's constants, so the code that
        // switches tab looks cannot drift from the names registered here.
        SpriteCanvas on(64, 64), off(64, 64);
        on.RoundedRect(0, 0, 64, 64, 14, {0.98f, 0.62f, 0.12f, 1});
        off.RoundedRect(0, 0, 64, 64, 14, {0.2f, 0.23f, 0.3f, 1});
        on.AddTo(kTabSelectedSprite);
        off.AddTo(kTabUnselectedSprite);
    }
    {
        // The translucent disc of radius 60 makes a glow around the opaque one of radius 40; the
        // moon is built in the same way.
        SpriteCanvas sun(128, 128);
        sun.Circle(64, 64, 60, {1, 0.85f, 0.35f, 0.35f});
        sun.Circle(64, 64, 40, {1, 0.8f, 0.2f, 1});
        sun.AddTo("weather_day");
        SpriteCanvas moon(128, 128);
        moon.Circle(64, 64, 60, {0.6f, 0.7f, 1, 0.2f});
        moon.Circle(64, 64, 40, {0.92f, 0.93f, 0.85f, 1});
        // This paints a dark disc and doesn't erase anything. Its centre is 20 pixels from the
        // moon's, so with radius 34 it reaches 14 pixels past the moon's edge and also darkens
        // part of the glow, which suits a dark background.
        moon.Circle(80, 52, 34, {0.1f, 0.12f, 0.22f, 1});  // the shadow that makes it a crescent
        moon.AddTo("weather_night");
    }
}

}  // namespace content

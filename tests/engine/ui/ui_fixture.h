#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/assembly/engine.h"
#include "engine/core/runtime.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_system.h"

namespace uitest {

using namespace engine;

// The test engine, its UI system and one 1920x1080 canvas at scale 1.
struct UiTest : ::testing::Test {
    Engine eng = Engine::ForTest();
    Runtime& rt = eng.runtime();
    UISystem& ui = eng.ui();
    Canvas* canvas = nullptr;
    RectTransform* root = nullptr;
    std::vector<Subscription> subs;  // click counters the helpers wired up

    UiTest() {
        GameObject* go = GameObject::Create("HUD");
        root = go->AddComponent<RectTransform>();
        canvas = go->AddComponent<Canvas>();
    }

    // A point-anchored element at the parent's centre offset by pos (own units), of the given size.
    RectTransform* Make(const std::string& name, RectTransform* parent, Vec2 pos = {0, 0}, Vec2 size = {100, 100}) {
        GameObject* go = GameObject::Create(name, (parent ? parent : root)->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return rt;
    }
    Image* MakeImage(const std::string& name, RectTransform* parent, Vec2 pos = {0, 0}, Vec2 size = {100, 100}) {
        return Make(name, parent, pos, size)->gameObject()->AddComponent<Image>();
    }
    Button* MakeButton(const std::string& name, RectTransform* parent, Vec2 pos, Vec2 size, int* clicks) {
        Image* img = MakeImage(name, parent, pos, size);
        auto* b = img->gameObject()->AddComponent<Button>();
        if (clicks) subs.push_back(b->onClick.Add([clicks] { ++*clicks; }));
        return b;
    }
    // Screen point of a canvas position relative to the centre (canvas scale 1).
    static Vec2 At(float x, float y) { return {960 + x, 540 + y}; }
    std::string HitName(Vec2 p) {
        ui.Layout();
        RectTransform* r = ui.Raycast(p);
        return r ? r->gameObject()->name() : "-";
    }
    void Tap(Vec2 p) {
        ui.PointerDown(0, p);
        ui.PointerUp(0, p);
    }
};

}  // namespace uitest

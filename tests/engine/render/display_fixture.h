#pragma once
// A private Xvfb display shared by a suite, and a scratch folder per test for its frames.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/object.h"
#include "engine/core/visual.h"
#include "engine/render/virtual_display.h"
#include "tests/support/temp_dir.h"

namespace engine::render {

// A key press as the window would get it from the keyboard.
inline void PushKeyDown(SDL_Keycode key, SDL_Scancode code) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = code;
    SDL_PushEvent(&e);
}

// A shape standing at a point, for the scenes the tests draw.
inline MeshRenderer* AddShape(Shape shape, const Vec3& at, const Vec3& size, const Color& color) {
    auto* go = GameObject::Create("Thing");
    go->transform()->SetPosition(at);
    auto* r = go->AddComponent<MeshRenderer>();
    r->shape = shape;
    r->size = size;
    r->color = color;
    return r;
}

// The test stage's camera: 8 m behind the origin and 3 m up, looking at it, against a blue sky.
inline Camera* AddStageCamera() {
    auto* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->transform()->SetPosition(Vec3(0, 3, -8));
    cam->transform()->LookAt(Vec3(0, 0.5f, 0));
    Camera* camera = cam->AddComponent<Camera>();
    camera->background = Color(0.2f, 0.4f, 0.9f);
    return camera;
}

class DisplayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!VirtualDisplay::Available()) return;
        display_ = std::make_unique<VirtualDisplay>();
        std::string error;
        if (!display_->Start(1024, 768, error)) {
            startError_ = error;
            display_.reset();
        }
    }
    static void TearDownTestSuite() { display_.reset(); }

    // Skips without Xvfb; call first in SetUp.
    void StartFrames(const char* prefix) {
        if (!VirtualDisplay::Available()) GTEST_SKIP() << "no Xvfb";
        ASSERT_TRUE(display_) << startError_;
        tmp_.emplace(prefix);
        ASSERT_TRUE(tmp_->ok());
        dir_ = tmp_->path();
    }
    // The frames go with the folder, failed or not; COURIER_KEEP_FRAMES=DIR copies them there first.
    void TearDown() override {
        if (!tmp_) return;
        if (const char* keep = std::getenv("COURIER_KEEP_FRAMES"); keep && *keep) {
            std::error_code ec;
            const auto to = std::filesystem::path(keep) / dir_.filename();
            std::filesystem::create_directories(to, ec);
            std::filesystem::copy(dir_, to, std::filesystem::copy_options::recursive, ec);
            std::printf("frames copied to %s\n", to.c_str());
        }
        tmp_.reset();
    }
    std::string File(const char* name) const { return (dir_ / name).string(); }

    std::optional<ScopedTempDir> tmp_;
    std::filesystem::path dir_;
    static inline std::unique_ptr<VirtualDisplay> display_;
    static inline std::string startError_;
};

}  // namespace engine::render

#pragma once
// A private Xvfb display shared by a suite, and a scratch folder per test for its frames.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/virtual_display.h"

namespace engine::render {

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
        dir_ = std::filesystem::temp_directory_path() /
               (std::string(prefix) + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        if (HasFailure() || std::getenv("COURIER_KEEP_FRAMES")) std::printf("frames kept in %s\n", dir_.c_str());
        else if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    std::string File(const char* name) const { return (dir_ / name).string(); }

    std::filesystem::path dir_;
    static inline std::unique_ptr<VirtualDisplay> display_;
    static inline std::string startError_;
};

}  // namespace engine::render

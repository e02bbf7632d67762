#pragma once
// Scenes in build order, loaded by index or name; asynchronous loads with held activation.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Scene {
public:
    Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
    const std::string& name() const { return name_; }
    int buildIndex() const { return buildIndex_; }
    bool isLoaded() const { return loaded_; }

private:
    friend class Runtime;
    std::string name_;
    int buildIndex_;
    bool loaded_ = false;
};

class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    // While false, progress stops at 0.9 and the scene does not activate.
    bool allowSceneActivation = true;
    std::function<void()> completed;

private:
    friend class Runtime;
    float progress_ = 0;
    bool done_ = false;
    int buildIndex_ = -1;
    int framesLoading_ = 0;
};

class SceneManager {
public:
    using Builder = std::function<void()>;
    // Appends a scene to the build order; returns its index.
    static int Register(std::string name, Builder builder);
    static int sceneCountInBuildSettings();
    // Index of the first scene whose name matches ignoring case; -1 if none.
    static int IndexOf(std::string_view name);
    static std::string NameOf(int buildIndex);
    // Single-mode loads, completed at the end of this frame; an unknown scene logs an error and loads nothing.
    static bool LoadScene(int buildIndex);
    static bool LoadScene(std::string_view name);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name);
    static Scene* GetActiveScene();
};

}  // namespace engine

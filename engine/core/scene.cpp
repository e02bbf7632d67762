/*
 * Serves the static scene calls from the current runtime's build list, keeping no state of its
 * own, so a runtime must exist before any of them is made. A scene's position in that list is its
 * build index, and a name is turned into an index before anything is loaded by it. Loads are only
 * requested here: the runtime checks the index, records the request and does the switch itself.
 */
#include "engine/core/scene.h"

#include <cctype>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

namespace {
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter: std::tolower is undefined for a negative char other than EOF.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
}  // namespace

int SceneManager::Register(std::string name, Builder builder) {
    auto& list = Runtime::Current().sceneList();
    list.push_back({std::move(name), std::move(builder)});
    // The size after the push less one: the first scene gets 0, the third gets 2. A repeated name
    // still gets an entry of its own, but IndexOf finds only the earliest.
    return static_cast<int>(list.size()) - 1;
}

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(Runtime::Current().sceneList().size()); }

int SceneManager::IndexOf(std::string_view name) {
    auto& list = Runtime::Current().sceneList();
    for (size_t i = 0; i < list.size(); ++i)
        if (EqualsIgnoreCase(list[i].name, name)) return static_cast<int>(i);
    return -1;
}

std::string SceneManager::NameOf(int buildIndex) {
    auto& list = Runtime::Current().sceneList();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) return {};
    return list[static_cast<size_t>(buildIndex)].name;
}

bool SceneManager::LoadScene(int buildIndex) { return Runtime::Current().RequestLoad(buildIndex); }

bool SceneManager::LoadScene(std::string_view name) {
    const int i = IndexOf(name);
    if (i < 0) {
        Log::Error("Scene '" + std::string(name) +
                   "' couldn't be loaded because it has not been added to the build list.");
        return false;
    }
    return LoadScene(i);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex) {
    return Runtime::Current().RequestLoadAsync(buildIndex);
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view name) {
    const int i = IndexOf(name);
    if (i < 0) {
        Log::Error("Scene '" + std::string(name) +
                   "' couldn't be loaded because it has not been added to the build list.");
        return nullptr;
    }
    return LoadSceneAsync(i);
}

Scene* SceneManager::GetActiveScene() { return Runtime::Current().activeScene(); }

}  // namespace engine

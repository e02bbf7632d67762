#pragma once
// The scenes in build order; a value's name is its scene's name.
enum class SceneType { Consent = 0, Splash = 1, MainMenu = 2, GamePlay = 3 };

inline const char* SceneTypeName(SceneType t) {
    switch (t) {
        case SceneType::Consent:
            return "Consent";
        case SceneType::Splash:
            return "Splash";
        case SceneType::MainMenu:
            return "MainMenu";
        case SceneType::GamePlay:
            return "GamePlay";
    }
    return "";
}

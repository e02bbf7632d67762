/*
 * Stands up the HUD, its menu and the services they reach, then gives tests helpers that drive the
 * screen by object path and read it back as text. The wallet, sounds, orders, player and ads are
 * created before the HUD, whose set-up coroutine runs last. A test that must change the wallet or
 * the panels' data first passes false and calls Initialise itself. Click runs one frame, so its
 * effects can be read as soon as it returns, while direct calls on the menu do not.
 */
#pragma once
// The HUD with its menu as the gameplay scene builds them, with the wallet (and its avatars), the
// sounds, the order system, a player carrying the game's own profile and an ad facade that counts
// interstitial requests; the HUD's set-up has run unless a test holds it back.
#include <string>
#include <string_view>

#include "Scripts/Character/Controller/MyCharacterController.h"
#include "Scripts/GameplayUIManager.h"
#include "Scripts/InventoryManager.h"
#include "Scripts/MainMenu/LeaderBoard.h"
#include "Scripts/MainMenu/MainMenuManager.h"
#include "Scripts/MainMenu/MainMenuPanelTypeBaseClass.h"
#include "Scripts/MainMenu/MenuPanels.h"
#include "Scripts/MainMenu/MenuTabBtn.h"
#include "Scripts/MainMenu/MenuTabHandler.h"
#include "Scripts/MainMenu/UserPanel.h"
#include "Scripts/MainMenu/WeatherSelection.h"
#include "Scripts/OrderManagementSystem.h"
#include "Scripts/SaveSystem.h"
#include "Scripts/Services/AdsCaller.h"
#include "Scripts/SoundManager.h"
#include "engine/ui/ui_dump.h"
#include "game_fixture.h"
#include "gameplay/DataAssets.h"
#include "gameplay/Hud.h"
#include "gameplay/Sounds.h"

inline constexpr const char* kMenuButton = "HUD/Controls/VehicleSelection";
inline constexpr const char* kPanels = "HUD/Menu/Card/Panels/";
inline constexpr const char* kTabs = "HUD/Menu/Card/Tabs/";

struct MenuFixture : GameFixture {
    InventoryManager* inventory = nullptr;
    SoundManager* sound = nullptr;
    OrderManagementSystem* orders = nullptr;
    MyCharacterController* player = nullptr;
    AdsCaller* ads = nullptr;
    GameplayUIManager* hud = nullptr;
    MainMenuManager* menu = nullptr;
    PlayerInfoSO heroAtStart;  // the game's profile asset is the process's: put back after each test

    // Step 13 is the lowest step in these tests at which closing the menu asks for an
    // interstitial; at 12 it asks for none.
    explicit MenuFixture(bool initialise = true, int tutorialStep = 13) {
        heroAtStart = *content::Data().hero;
        SaveSystem::SetCurrentTutorialStep(tutorialStep);
        inventory = engine::GameObject::Create("InventoryManager")->AddComponent<InventoryManager>();
        inventory->avatarIMGList = content::Data().avatars;
        sound = content::BuildSoundManager();
        orders = engine::GameObject::Create("OrderManagementSystem")->AddComponent<OrderManagementSystem>();
        player = engine::GameObject::Create("Player")->AddComponent<MyCharacterController>();
        player->heroStats = content::Data().hero;
        ads = engine::GameObject::Create("AdsCaller")->AddComponent<AdsCaller>();
        hud = content::BuildHud();
        menu = hud->GetMainMenuManager();
        if (initialise) Initialise();
    }
    ~MenuFixture() override { *content::Data().hero = heroAtStart; }

    void Initialise() {
        // ASSERT_TRUE returns from the enclosing function on failure, which a constructor does not
        // allow, so the set-up has its own void method.
        ASSERT_TRUE(UntilDone(hud->StartCoroutine(hud->Initialize())));
        Frames(1);
    }
    std::string Screen() { return engine::DumpUI(eng.ui()); }
    // The added newline pins the match to the end of a dumped line, so longer text after the given
    // one fails.
    bool Shows(std::string_view line) { return Screen().find(std::string(line) + "\n") != std::string::npos; }
    bool Click(const std::string& path) {
        std::string why;
        const bool ok = eng.ui().ClickPath(path, &why);
        Frames(1);  // sounds start on the next frame
        return ok;
    }
    void OpenMenu() { ASSERT_TRUE(Click(kMenuButton)); }
    uint64_t Plays(engine::Ref<engine::AudioSource> SoundManager::*field) const { return (sound->*field)->playCount(); }
    engine::GameObject* Find(const std::string& path) { return eng.ui().FindByPath(path); }
    bool Active(const std::string& path) {
        // A path that finds nothing reads as inactive, and a panel under a hidden parent does too;
        // tests that want the panel's own flag use Find and activeSelf.
        engine::GameObject* go = Find(path);
        return go && go->activeInHierarchy();
    }
    template <class T>
    T* Panel(MainMenuPanelType type) const {
        return dynamic_cast<T*>(menu->GetPanelType(type));
    }
    std::string TabSprite(const char* tab) {
        return Find(std::string(kTabs) + tab)->GetComponent<engine::Image>()->sprite;
    }
};

#include "MenuKit/HighlighterHandler.h"

#include "Scripts/MyCustomLogs.h"
#include "Scripts/SaveSystem.h"
#include "engine/core/prefs.h"

bool HighlighterHandler::KeyUsable() const {
    // The group's name is its key in the same store as the player's progress: a group named like a
    // saved value would overwrite it.
    if (!SaveSystem::IsGameKey(gameObject()->name())) return true;
    MyCustomLogs::LogError("HighlighterHandler => the group's name \"" + gameObject()->name() +
                           "\" is a saved key of the game; its choice is not saved");
    return false;
}

int HighlighterHandler::SavedHigh() const {
    return KeyUsable() ? engine::Prefs::GetInt(gameObject()->name(), 0) : 0;
}

void HighlighterHandler::Show(int no) {
    for (size_t j = 0; j < AllHighs.size(); ++j)
        if (engine::GameObject* go = AllHighs[j].get()) go->SetActive(static_cast<int>(j) == no);
}

void HighlighterHandler::OnEnable() {
    Show(SavedHigh());
}

void HighlighterHandler::SetHigh(int no) {
    Show(no);
    if (KeyUsable()) engine::Prefs::SetInt(gameObject()->name(), no);
}

/*
 * Lets the player pick the weather and keeps one button marked as the saved choice. A click runs
 * WeatherTypeSelected, which checks the value, moves the mark from the old button to the new one
 * and writes the choice through SaveSystem. The saved integer doubles as the button's position in
 * weatherSelectionBtnList, so list order and weather values have to agree.
 */
#include "Scripts/MainMenu/WeatherSelection.h"

#include <string>

#include "Scripts/MainMenu/MainMenuManager.h"
#include "Scripts/MyCustomLogs.h"
#include "Scripts/SaveSystem.h"

int WeatherSelection::CurrentWeatherType() {
    return SaveSystem::CurrentWeatherType();
}

void WeatherSelection::SetCurrentWeatherType(WeatherType type) {
    SaveSystem::SetCurrentWeatherType(static_cast<int>(type));
}

void WeatherSelection::SetMarker(int index, bool state) {
    // Out of the list (a saved value no weather has): nothing to mark.
    if (index < 0 || index >= static_cast<int>(weatherSelectionBtnList.size())) return;
    WeatherSelectionBtn* b = weatherSelectionBtnList[index].get();
    if (b && b->selectedIMGObj) b->selectedIMGObj->SetActive(state);
}

// Handlers and marks are set up on the first call only, since a second pass would subscribe the
// buttons again. Each call ends with the panel closed.
void WeatherSelection::Initialize() {
    if (!initialized_) {
        initialized_ = true;
        const int saved = CurrentWeatherType();
        for (int k = 0; k < static_cast<int>(weatherSelectionBtnList.size()); ++k) {
            WeatherSelectionBtn* b = weatherSelectionBtnList[k].get();
            if (!b) continue;
            const WeatherType type = b->weatherType;
            if (b->btn) b->btn->onClick.AddFor(this, [this, type] { WeatherTypeSelected(type); });
            SetMarker(k, k == saved);
        }
    }
    Close();
}

void WeatherSelection::WeatherTypeSelected(WeatherType weatherType) {
    const int t = static_cast<int>(weatherType);
    if (t < 0 || t >= kWeatherTypeCount) {
        MyCustomLogs::LogError("WeatherSelection => WeatherTypeSelected() weather " + std::to_string(t) +
                               " does not exist");
        return;
    }
    // Read before saving, because the old value is needed to clear its mark. With 0 saved and 1
    // clicked, button 0 is unmarked, 1 is saved and button 1 is marked.
    const int saved = CurrentWeatherType();
    if (t == saved) return;
    SetMarker(saved, false);
    SetCurrentWeatherType(weatherType);
    SetMarker(t, true);
}

void WeatherSelection::Open() {
    RequestMenuInterstitial("WeatherSelection => Open()");
    MainMenuPanelTypeBaseClass::Open();
}

void WeatherSelection::Close() {
    MainMenuPanelTypeBaseClass::Close();
}

void WeatherSelection::Back() {
    if (MainMenuManager* menu = MainMenuManager::Instance()) menu->OpenPanel(MainMenuPanelType::ModeSelection, true);
}

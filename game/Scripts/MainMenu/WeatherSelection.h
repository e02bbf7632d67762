#pragma once
// The weather panel: a day and a night button with their selection marks; the choice is saved and the
// next gameplay start shows the city in it.
#include <vector>

#include "Scripts/MainMenu/MainMenuPanelTypeBaseClass.h"
#include "Scripts/MainMenu/WeatherType.h"
#include "engine/core/object.h"
#include "engine/ui/ui.h"

class WeatherSelectionBtn : public engine::Component {
public:
    WeatherType weatherType = WeatherType::Day;
    engine::Ref<engine::Button> btn;
    engine::Ref<engine::GameObject> selectedIMGObj;
};

class WeatherSelection : public MainMenuPanelTypeBaseClass {
public:
    // Position k is the button of weather k (Day, Night).
    std::vector<engine::Ref<WeatherSelectionBtn>> weatherSelectionBtnList;

    // The saved value as it stands, which an edited save may have put outside the weathers.
    static int CurrentWeatherType();
    static void SetCurrentWeatherType(WeatherType type);

    void Initialize() override;
    void Open() override;
    void Close() override;
    // A value outside the weathers is refused (logged).
    void WeatherTypeSelected(WeatherType weatherType);
    void Back();

private:
    void SetMarker(int index, bool state);
    bool initialized_ = false;
};

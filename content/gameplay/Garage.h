#pragma once
// The garage: the panel with a card per roster vehicle (picture, name, speed, efficiency, price, the
// lock, owned and selected marks and the video counter), the detail area of the selected vehicle and
// its equip, buy and watch-video buttons, with the two notices that hide themselves.
class GameplayUIManager;
class VehicleSelection;

namespace engine {
class GameObject;
}

namespace content {

inline constexpr const char* kGarageName = "Garage";

// The panel itself, filling parent (the size the menu gives its panels, 1240 x 740).
VehicleSelection* BuildGaragePanel(engine::GameObject* parent);

// The garage on its own over the HUD, opened by the HUD's garage button and closed by its own; drawn
// beneath the HUD's prompt and popups. Sets the HUD's vehicleSelection.
VehicleSelection* BuildGarage(GameplayUIManager* hud);

// Pictures of the roster's vehicles for the cards and popups, one sprite per vehicle (its
// itemSprite), made by the renderer from a copy of each template; nothing where nothing draws.
void RequestVehiclePictures();

}  // namespace content

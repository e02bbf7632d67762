#pragma once
// The garage tab of the menu: the panel with a card per roster vehicle (picture, name, speed,
// efficiency, price, the lock, owned and selected marks and the video counter), the detail area of the
// selected vehicle and its equip, buy and watch-video buttons, with the two notices that hide themselves.
class VehicleSelection;

namespace engine {
class GameObject;
}

namespace content {

// The panel, filling parent: the menu's panels ("HUD/Menu/Card/Panels", 1240 x 740), where the menu
// registers it as its VehicleSelection panel.
VehicleSelection* BuildGaragePanel(engine::GameObject* parent);

// Pictures of the roster's vehicles for the cards and popups, one sprite per vehicle (its
// itemSprite), made by the renderer from a copy of each template; nothing where nothing draws.
void RequestVehiclePictures();

}  // namespace content

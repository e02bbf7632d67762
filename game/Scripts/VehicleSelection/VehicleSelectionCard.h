/*
 * Holds the widget references of one garage card; VehicleSelection instantiates the cards, fills
 * them in and switches their marks through the getters. A getter returns null when its reference
 * is not set, so callers check before use.
 */
#pragma once
// One garage card: picture, name, speed, efficiency, price, the video counter and the marks; it has
// no behaviour of its own.
#include "engine/core/object.h"
#include "engine/ui/ui.h"

class VehicleSelectionCard : public engine::Component {
public:
    // A click selects the card's vehicle; the handler is attached when the cards are built.
    engine::Ref<engine::Button> btn;
    engine::Ref<engine::Image> itemImg;
    engine::Ref<engine::Text> vehicleNameTxt;
    engine::Ref<engine::Text> vehicleSpeedTxt;
    engine::Ref<engine::Text> vehicleFuelEfficiencyTxt;
    engine::Ref<engine::Text> vehiclePriceTxt;
    engine::Ref<engine::Text> adCounterTxt;  // rich text
    // Shown while the vehicle is unlocked, with lockedIMGObj as its opposite; an unlock flips
    // both.
    engine::Ref<engine::GameObject> unlockIMGObj;
    engine::Ref<engine::GameObject> lockedIMGObj;
    // Off when the card is built; selecting another card turns it off again.
    engine::Ref<engine::GameObject> selectedIMGObj;

    engine::Button* Btn() const { return btn.get(); }
    engine::Image* ItemIMG() const { return itemImg.get(); }
    engine::Text* VehicleNameTxt() const { return vehicleNameTxt.get(); }
    engine::Text* VehicleSpeedTxt() const { return vehicleSpeedTxt.get(); }
    engine::Text* VehicleFuelEfficiencyTxt() const { return vehicleFuelEfficiencyTxt.get(); }
    engine::Text* VehiclePriceTxt() const { return vehiclePriceTxt.get(); }
    engine::GameObject* UnlockedIMGObj() const { return unlockIMGObj.get(); }
    engine::GameObject* LockedIMGObj() const { return lockedIMGObj.get(); }
    engine::GameObject* SelectedIMGObj() const { return selectedIMGObj.get(); }
    engine::Text* AdCounterTxt() const { return adCounterTxt.get(); }
};

// The garage: its cards and detail area, equip, buying with cash and unlocking with rewarded videos,
// the first vehicle it spawns, and what it does with damaged saves and data.
#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "Scripts/DataAssets/VehicleInfoSO.h"
#include "Scripts/Vehicle/BikeController.h"
#include "Scripts/Vehicle/CarController.h"
#include "engine/core/prefs.h"
#include "engine/ui/text_format.h"
#include "batch_recorder.h"
#include "garage_fixture.h"

namespace {

using engine::GameObject;

// The two lists share the roster's order but differ at 0 and 2. The card object "Bike" shows
// "Motorbike" and "Scooty" shows "Scooter". SelectCard and the UI paths take the object name,
// while text checks take the shown one.
const char* const kNames[] = {"Bike", "Car", "Scooty", "Hoverboard", "Helicopter"};
const char* const kVehicleNames[] = {"Motorbike", "Car", "Scooter", "Hoverboard", "Helicopter"};

// Makes a per-vehicle save key: Key("UnlockCurrentSelectedVehicle", 3) gives
// "UnlockCurrentSelectedVehicle3". The index has no padding or separator.
std::string Key(const char* prefix, int i) {
    return prefix + std::to_string(i);
}

// A null reference reads as not active. A missing object therefore fails an EXPECT_TRUE without a
// crash, but it also satisfies an EXPECT_FALSE.
bool Active(const engine::Ref<GameObject>& go) {
    return go && go->activeSelf();
}
bool Active(GameObject* go) {
    return go && go->activeSelf();
}

// The argument turns ads off, so these tests cover cash, equipping and saves without a rewarded
// video. GarageVideos below passes true.
struct Garage : GarageScene {
    Garage() : GarageScene(false) {}
};

TEST_F(Garage, AFreshInstallHasVehicleZeroUnlockedSelectedEquippedAndSpawned) {
    Begin();
    // The default of -1 tells a key that was never written from a saved 0, so both checks prove
    // that the set-up wrote its values. That matters most for the equipped index, whose expected
    // value is 0.
    EXPECT_EQ(engine::Prefs::GetInt("VehicleUnlock0", -1), 1);
    EXPECT_EQ(engine::Prefs::GetInt("CurrentEquipedVehicleIndex", -1), 0);
    ASSERT_NE(dynamic_cast<BikeController*>(Current()), nullptr);
    // The tolerance leaves room for a slight move after the spawn. The ASSERT before it is needed
    // because this line dereferences Current().
    EXPECT_LT(glm::length(Current()->transform()->position() - spawn->position()), 0.3f) << "at the default pose";
    EXPECT_EQ(garage->currentVehicleSelectedIndex, 0);
    EXPECT_FALSE(Active(garage->panelObj)) << "closed after its set-up";

    // An ASSERT, because the loop below reads a card and an info entry for each of the five
    // indices.
    ASSERT_EQ(garage->vehicleSelectionCardList.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        VehicleSelectionCard* card = Card(i);
        ASSERT_NE(card, nullptr) << i;
        EXPECT_EQ(card->gameObject()->name(), kNames[i]);
        EXPECT_EQ(card->VehicleNameTxt()->text(), kVehicleNames[i]);
        EXPECT_EQ(card->VehicleSpeedTxt()->text(), "SPEED:180");
        EXPECT_EQ(card->VehicleFuelEfficiencyTxt()->text(), "50 CC");
        EXPECT_EQ(card->VehiclePriceTxt()->text(), "PRICE: <color=#00FE1C>$180</color>");
        EXPECT_EQ(card->ItemIMG()->sprite, garage->vehicleInfoSOList[i]->itemSprite);
        // Locked and unlocked marks are opposites, and the selected mark follows the equipped
        // vehicle. On a fresh install vehicle 0 therefore has the last two and the others have
        // only the first.
        EXPECT_EQ(Active(card->LockedIMGObj()), i != 0) << i;
        EXPECT_EQ(Active(card->UnlockedIMGObj()), i == 0) << i;
        EXPECT_EQ(Active(card->SelectedIMGObj()), i == 0) << i;
        if (i != 0) {
            // The number of videos needed equals the vehicle's index, so the helicopter at index 4
            // starts at "0/4".
            EXPECT_EQ(card->AdCounterTxt()->text(), "0/" + std::to_string(i)) << "k videos unlock vehicle k";
        }
    }
    // The detail area formats the same data differently from the cards: "180KM/H" against
    // "SPEED:180", "50CC" against "50 CC", and the price in a named colour without the "PRICE:"
    // label.
    EXPECT_EQ(garage->vehicleNameTxt->text(), "Motorbike");
    EXPECT_EQ(garage->maxSpeedtxt->text(), "180KM/H");
    EXPECT_EQ(garage->fuelEfficiencytxt->text(), "50CC");
    EXPECT_EQ(garage->priceTxt->text(), "<color=green>$180</color>");
    EXPECT_FALSE(Active(garage->selectBtnObj)) << "no equip button for the equipped vehicle";
    // Price and purchase controls belong to locked vehicles. Vehicle 0 is unlocked and equipped,
    // so the detail area offers no action for it.
    EXPECT_FALSE(Active(garage->purchaseBtnContentObj));
    EXPECT_FALSE(Active(garage->priceObj));

    // A second set-up builds nothing more and spawns nothing again.
    VehicleBase* first = Current();
    garage->Initialize();
    // The list and the content's children are counted separately, since a rebuilt list of five
    // could still leave old card objects under the parent. The pointer comparison then shows that
    // the vehicle was not replaced by an identical one.
    EXPECT_EQ(garage->vehicleSelectionCardList.size(), 5u);
    EXPECT_EQ(garage->vehicleSelectionCardsContentTrans->childCount(), 5);
    EXPECT_EQ(Current(), first);

    // The menu's garage tab opens it; the menu's close button closes it.
    OpenGarage();
    EXPECT_TRUE(Shows(std::string(kPanel) + "/Cards/Content/Car/Name/Text text \"Car\""));
    Click("HUD/Menu/Card/Header/Close");
    EXPECT_FALSE(Active(garage->panelObj));
}

// Covers the three states of a vehicle: locked shows the price and the purchase controls, unlocked
// but not equipped shows the equip button, and equipped shows neither.
TEST_F(Garage, TheDetailButtonsFollowTheSelectionAndWhatIsUnlocked) {
    // Both values are saved before Begin(), because the set-up reads them when it picks the
    // vehicle to equip.
    SaveSystem::SetVehicleUnlockStatus(2, true);
    SaveSystem::SetCurrentEquipedVehicle(2);
    Begin();
    ASSERT_EQ(engine::Prefs::GetInt("CurrentEquipedVehicleIndex", -1), 2);
    // Vehicle 0 is visited first and last, so its buttons are also checked after other selections
    // have changed them. Ending on it also prepares the repeated selection below.
    struct Case {
        int select;
        bool equip, purchase;
    } cases[] = {{0, true, false}, {1, false, true}, {2, false, false}, {3, false, true}, {0, true, false}};
    OpenGarage();
    for (const Case& c : cases) {
        SelectCard(kNames[c.select]);
        EXPECT_EQ(garage->currentVehicleSelectedIndex, c.select);
        EXPECT_EQ(Active(garage->selectBtnObj), c.equip) << c.select;
        EXPECT_EQ(Active(garage->purchaseBtnContentObj), c.purchase) << c.select;
        EXPECT_EQ(Active(garage->priceObj), c.purchase) << c.select;
        // Checks all five marks, so a previous card that kept its mark would fail as well as a new
        // one that lacks it.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(Active(Card(i)->SelectedIMGObj()), i == c.select) << c.select << " " << i;
    }

    // Selecting the card already selected changes nothing and makes no sound.
    const uint64_t browse = Plays(&SoundManager::leftRigthClickSFX);
    SelectCard(kNames[0]);
    EXPECT_EQ(Plays(&SoundManager::leftRigthClickSFX), browse);
    SelectCard(kNames[4]);
    EXPECT_EQ(Plays(&SoundManager::leftRigthClickSFX), browse + 1);

    // Equipping vehicle 0 saves it and swaps the scene's vehicle where the old one stood.
    SelectCard(kNames[0]);
    // Read before the press, because equipping replaces Current() and the old vehicle's pose could
    // not be asked for afterwards.
    const engine::Vec3 at = Current()->transform()->position();
    const uint64_t equipSounds = Plays(&SoundManager::playBtnSFX);
    Press("Equip");
    EXPECT_EQ(engine::Prefs::GetInt("CurrentEquipedVehicleIndex", -1), 0);
    EXPECT_FALSE(Active(garage->selectBtnObj));
    EXPECT_EQ(Plays(&SoundManager::playBtnSFX), equipSounds + 1);
    ASSERT_NE(dynamic_cast<BikeController*>(Current()), nullptr);
    EXPECT_LT(glm::length(Current()->transform()->position() - at), 0.3f);
    // An equipped vehicle counts as the permanent one, unlike a vehicle lent for one order.
    EXPECT_TRUE(roster->IsUsingPermanentVehicle());
}

TEST_F(Garage, BuyingWithCashNeedsTheWholePrice) {
    Begin();
    // The rows run in one scene and build on each other, so a vehicle's refusal comes before its
    // purchase. Vehicle 1 fails at 179 and sells at 180, leaving 0. INT_MIN covers a comparison
    // made by subtracting the price, which would overflow.
    struct Case {
        int vehicle;
        int cash;
        bool bought;
        int cashAfter;
    } cases[] = {{1, 179, false, 179}, {1, 180, true, 0},  {2, 0, false, 0},
                 {2, 1000, true, 820},  {3, -50, false, -50}, {3, INT_MIN, false, INT_MIN}};
    OpenGarage();
    for (const Case& c : cases) {
        inventory->SetCurrentCash(c.cash);
        // Read anew in each row because experience adds up over the purchases: the two successful
        // rows bring it to 20 in all.
        const int xp = SaveSystem::TotalXP();
        SelectCard(kNames[c.vehicle]);
        const engine::Vec3 at = Current()->transform()->position();
        const uint64_t clicks = Plays(&SoundManager::BtnClickSFX);
        Press("Purchase/Buy");
        EXPECT_EQ(Plays(&SoundManager::BtnClickSFX), clicks + 1) << c.cash;
        EXPECT_EQ(SaveSystem::TotalCash(), c.cashAfter) << c.cash;
        // The header pads to two digits, so 0 left reads "$00" and 820 left reads "$820".
        EXPECT_EQ(hud->headerCashTxt->text(), "$" + engine::Pad2(c.cashAfter)) << c.cash;
        EXPECT_EQ(SaveSystem::GetVehicleUnlockStatus(c.vehicle), c.bought) << c.cash;
        EXPECT_EQ(SaveSystem::TotalXP(), c.bought ? xp + 10 : xp) << "10 experience per purchase, cash " << c.cash;
        EXPECT_EQ(Active(garage->notEnoughCashTxtObj), !c.bought) << c.cash;
        EXPECT_EQ(Active(hud->vehicleUnlockPanelObj), c.bought) << c.cash;
        EXPECT_EQ(Active(Card(c.vehicle)->LockedIMGObj()), !c.bought) << c.cash;
        EXPECT_EQ(Active(Card(c.vehicle)->UnlockedIMGObj()), c.bought) << c.cash;
        EXPECT_FALSE(Active(garage->selectBtnObj)) << "bought means equipped; cash " << c.cash;
        EXPECT_EQ(Active(garage->purchaseBtnContentObj), !c.bought) << c.cash;
        if (c.bought) {
            EXPECT_EQ(hud->vehicleUnlockPanelVehicleNametxt->text(), std::string(kVehicleNames[c.vehicle]) + "\n50CC");
            EXPECT_EQ(hud->vehicleUnlockPanelVehicleIMG->sprite, garage->vehicleInfoSOList[c.vehicle]->itemSprite);
            EXPECT_EQ(engine::Prefs::GetInt("CurrentEquipedVehicleIndex", -1), c.vehicle);
            // Compares the info pointer, not the class, so the scene must hold exactly the vehicle
            // that was bought.
            EXPECT_EQ(Current()->VehicleInfo(), garage->vehicleInfoSOList[c.vehicle]) << c.cash;
            EXPECT_LT(glm::length(Current()->transform()->position() - at), 0.5f) << "at the old vehicle's pose";
            Click("HUD/VehicleUnlockPanel/Card/Close");
            EXPECT_FALSE(Active(hud->vehicleUnlockPanelObj));
            // A second press buys nothing more.
            garage->BuyVehicleWithCash();
            // The purchase controls are hidden by now, so the handler was called directly. After
            // vehicle 2 is bought, 820 remains, enough to pay again. The cash therefore shows that
            // being unlocked stops the sale, not a lack of money.
            EXPECT_EQ(SaveSystem::TotalCash(), c.cashAfter);
            EXPECT_EQ(SaveSystem::TotalXP(), xp + 10);
        } else {
            // The notice hides itself.
            Seconds(2.5f);
            // The wait also clears the notice before the next row, whose own check would otherwise
            // see the old one.
            EXPECT_FALSE(Active(garage->notEnoughCashTxtObj)) << c.cash;
        }
    }
}

TEST_F(Garage, ABadPriceInTheDataSellsNothing) {
    SaveSystem::SetTotalCash(500);
    Begin();
    // A price of 0 would give the vehicle away, and -180 would pay the player: 500 - (-180) = 680.
    // Both must leave cash, unlock state and experience as they were.
    for (int price : {0, -180}) {
        garage->vehicleInfoSOList[3]->price = price;
        garage->ItemSelected(3);
        garage->BuyVehicleWithCash();
        EXPECT_EQ(SaveSystem::TotalCash(), 500) << price;
        EXPECT_FALSE(SaveSystem::GetVehicleUnlockStatus(3)) << price;
        EXPECT_EQ(SaveSystem::TotalXP(), 0) << price;
    }
    // The loop changed the data object that the roster uses, so the normal price is put back for
    // whatever reads it next.
    garage->vehicleInfoSOList[3]->price = 180;
    // One line for each of the two refused prices, so a refusal is reported and not silent.
    EXPECT_EQ(CountLines("cannot be bought"), 2);
}

TEST_F(Garage, APurchaseIsSavedInOneBatch) {
    SaveSystem::SetTotalCash(200);
    Begin();
    // Selecting comes before the recorder is installed, so that the recorder sees the purchase's
    // writes and not those of the set-up or the selection.
    garage->ItemSelected(4);
    // Everything the purchase writes reaches the store in one go, so a kill keeps all of it or none.
    BatchRecorder& rec = BatchRecorder::InstallOverCurrent();
    garage->BuyVehicleWithCash();
    ASSERT_TRUE(SaveSystem::GetVehicleUnlockStatus(4));
    // Writes made outside a batch land in loose. The message reads front() only when the check
    // fails, and then the list has an entry.
    EXPECT_TRUE(rec.loose.empty()) << rec.loose.front();
    ASSERT_EQ(rec.batches.size(), 1u);
    // Cash, experience, unlock and equipped index must share the batch. Split up, a stop in
    // between could take the money without giving the vehicle. Further keys in the batch are
    // allowed.
    for (const char* key : {"TotalCash", "TotalXP", "VehicleUnlock4", "CurrentEquipedVehicleIndex"})
        EXPECT_NE(std::find(rec.batches[0].begin(), rec.batches[0].end(), key), rec.batches[0].end()) << key;
}

// --- saves and data out of range ---------------------------------------------------------------

TEST_F(Garage, SavedIndicesAndCountersOutOfRangeAreReadSafely) {
    engine::Prefs::SetInt("VehicleUnlock0", 0);       // vehicle 0 is always unlocked
    engine::Prefs::SetInt("CurrentEquipedVehicleIndex", 3);  // a locked vehicle
    // The counters are held between 0 and the number needed: -7 of 2 reads "0/2", and INT_MAX of 4
    // reads "4/4". They are planted before Begin() so that the cards are built from them.
    engine::Prefs::SetInt(Key("UnlockCurrentSelectedVehicle", 2), -7);
    engine::Prefs::SetInt(Key("UnlockCurrentSelectedVehicle", 4), INT_MAX);
    engine::Prefs::SetInt("VehicleUnlock1", 5);  // only 1 reads as set
    Begin();
    EXPECT_TRUE(SaveSystem::GetVehicleUnlockStatus(0));
    EXPECT_FALSE(SaveSystem::GetVehicleUnlockStatus(1));
    EXPECT_EQ(engine::Prefs::GetInt("CurrentEquipedVehicleIndex", -1), 0) << "a locked vehicle is not equipped";
    ASSERT_NE(dynamic_cast<BikeController*>(Current()), nullptr);
    EXPECT_EQ(Card(2)->AdCounterTxt()->text(), "0/2");
    EXPECT_EQ(Card(4)->AdCounterTxt()->text(), "4/4");
    // Asks the reader itself, so the limit applies to the value and not just to the card's text.
    EXPECT_EQ(VehicleSelection::GetWatchVideoToUnlockCounter(2), 0);

    // Indices outside the roster select nothing.
    for (int bad : {-1, 5, INT_MAX, INT_MIN}) {
        // 5 is the first index past the end and -1 the last before the start. The selection stays
        // at 0 for each.
        garage->ItemSelected(bad);
        EXPECT_EQ(garage->currentVehicleSelectedIndex, 0) << bad;
    }
}

TEST_F(Garage, AnEmptyRosterBuildsNoCardsAndSpawnsNothing) {
    Begin();
    // A second panel next to the working one, so an empty list can be given to it without
    // disturbing the scene's own garage.
    auto* spare = content::BuildGaragePanel(hud->gameObject());
    spare->UpdateItems({});
    EXPECT_TRUE(spare->vehicleSelectionCardList.empty());
    // -1 stands for no selection. The three actions below run with it and must return without
    // indexing the empty roster.
    EXPECT_EQ(spare->currentVehicleSelectedIndex, -1);
    spare->BuyVehicleWithCash();
    spare->WatchVideoToUnlock();
    spare->EquipVehicle();
    EXPECT_EQ(spare->currentVehicleSelectedIndex, -1);
}

// --- rewarded videos ---------------------------------------------------------------------------

struct GarageVideos : GarageScene {
    // With ads on, a press on WatchVideo brings up a test video, which Watch(true) plays to its
    // end and Watch(false) closes early.
    GarageVideos() : GarageScene(true) {}
};

TEST_F(GarageVideos, EachVideoCountsForItsVehicleAndTheLastUnlocksIt) {
    // Saved before Begin() so that the card starts at "2/3", which puts vehicle 3 one video away
    // from its unlock.
    SaveSystem::SetWatchVideoToUnlockCounter(Key("UnlockCurrentSelectedVehicle", 3), 2);
    Begin();
    EXPECT_EQ(Card(3)->AdCounterTxt()->text(), "2/3");
    OpenGarage();
    struct Step {
        const char* what;
        int vehicle;
        bool toTheEnd;
        bool unlocks;
    } steps[] = {{"vehicle 1 needs one video", 1, true, true},
                 {"closed before its end: nothing", 3, false, false},
                 {"one of vehicle 2's two", 2, true, false},
                 {"the third of vehicle 3's", 3, true, true}};
    // The test's own tally of the saved counts, starting with the planted 2. After the four steps
    // it is {0, 1, 1, 3, 0}, and xp is 20 from two unlocks.
    int counters[5] = {0, 0, 0, 2, 0};
    int xp = 0;
    for (const Step& st : steps) {
        SCOPED_TRACE(st.what);
        SelectCard(kNames[st.vehicle]);
        Press("Purchase/WatchVideo");
        EXPECT_TRUE(Active(garage->videoNotAvailableTxtObj)) << "shown at every request";
        Watch(st.toTheEnd);
        if (st.toTheEnd) ++counters[st.vehicle];
        if (st.unlocks) xp += 10;
        // All lockable vehicles are read after each step, so a reward written under another
        // vehicle's key is caught. The card text is compared only while the vehicle is still
        // locked.
        for (int i = 1; i < 5; ++i) {
            const int saved = engine::Prefs::GetInt(Key("UnlockCurrentSelectedVehicle", i), 0);
            EXPECT_EQ(saved, counters[i]) << "each vehicle's own count, vehicle " << i;
            if (!SaveSystem::GetVehicleUnlockStatus(i)) {
                EXPECT_EQ(Card(i)->AdCounterTxt()->text(), std::to_string(counters[i]) + "/" + std::to_string(i));
            }
        }
        EXPECT_EQ(SaveSystem::GetVehicleUnlockStatus(st.vehicle), st.unlocks);
        EXPECT_EQ(SaveSystem::TotalXP(), xp) << "10 experience per unlock";
        EXPECT_EQ(Active(hud->vehicleUnlockPanelObj), st.unlocks);
        EXPECT_EQ(Active(Card(st.vehicle)->LockedIMGObj()), !st.unlocks);
        EXPECT_EQ(Active(Card(st.vehicle)->UnlockedIMGObj()), st.unlocks);
        if (st.unlocks) {
            EXPECT_EQ(engine::Prefs::GetInt("CurrentEquipedVehicleIndex", -1), st.vehicle) << "and equipped";
            EXPECT_EQ(Current()->VehicleInfo(), garage->vehicleInfoSOList[st.vehicle]);
            EXPECT_EQ(hud->vehicleUnlockPanelVehicleNametxt->text(), std::string(kVehicleNames[st.vehicle]) + "\n50CC");
            // Closed so that the next step's check of the popup reads that step's result.
            Click("HUD/VehicleUnlockPanel/Card/Close");
        }
    }
}

TEST_F(GarageVideos, AVideoCountsForTheVehicleItWasAskedFor) {
    Begin();
    OpenGarage();
    SelectCard("Helicopter");
    Press("Purchase/WatchVideo");
    ASSERT_TRUE(RewardedVideoUp());
    // The selection moves while the video plays.
    garage->ItemSelected(2);
    Watch(true);
    // The video was asked for with vehicle 4 selected, so it counts there although 2 is selected
    // when it ends. The default of -1 shows that vehicle 2's key was not even written.
    EXPECT_EQ(engine::Prefs::GetInt(Key("UnlockCurrentSelectedVehicle", 4), -1), 1);
    EXPECT_EQ(engine::Prefs::GetInt(Key("UnlockCurrentSelectedVehicle", 2), -1), -1);
    EXPECT_EQ(Card(4)->AdCounterTxt()->text(), "1/4");

    // A reward for a vehicle unlocked meanwhile gives nothing twice.
    SelectCard("Car");
    Press("Purchase/WatchVideo");
    ASSERT_TRUE(RewardedVideoUp());
    // Unlocked behind the video's back, after the request and before the reward. The experience is
    // read after this, so any change seen later comes from the reward.
    SaveSystem::SetVehicleUnlockStatus(1, true);
    const int xp = SaveSystem::TotalXP();
    Watch(true);
    EXPECT_EQ(SaveSystem::TotalXP(), xp);
    EXPECT_EQ(engine::Prefs::GetInt(Key("UnlockCurrentSelectedVehicle", 1), -1), -1);
    EXPECT_FALSE(Active(hud->vehicleUnlockPanelObj));
}

// --- riding the new vehicle ----------------------------------------------------------------------

TEST_F(Garage, EquippingWhileSeatedPutsTheRiderIntoTheNewVehicle) {
    // Unlocked in the save before the set-up, since equipping a locked vehicle is refused.
    SaveSystem::SetVehicleUnlockStatus(1, true);
    Begin();
    VehicleBase* bike = Current();
    GetOn(bike);
    ASSERT_TRUE(bike->IsControlledByPlayer());
    garage->ItemSelected(1);
    garage->EquipVehicle();
    EXPECT_EQ(engine::Prefs::GetInt("CurrentEquipedVehicleIndex", -1), 1);
    // With a rider seated the swap takes time, so the test waits for it to finish, with a limit of
    // 5. The extra half second lets the rider settle into the seat.
    rt.AdvanceUntil([&] { return !roster->IsSwapping(); }, 5, kDt);
    Seconds(0.5f);
    auto* car = dynamic_cast<CarController*>(Current());
    ASSERT_NE(car, nullptr);
    EXPECT_TRUE(car->IsControlledByPlayer());
    EXPECT_TRUE(player()->IsSeated());
    // The old pointer may still be read because the motorbike is switched off and kept, not
    // destroyed.
    EXPECT_FALSE(bike->gameObject()->activeSelf()) << "the motorbike went back to the pool";
}

}  // namespace

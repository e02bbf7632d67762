// The order phone: its card, its countdowns, the stand and the hand, its buttons through the
// world-space screen, and the presses that must not start an order.
#include <string>
#include <vector>

#include "Scripts/CameraSwitcher.h"
#include "Scripts/SaveSystem.h"
#include "engine/core/prefs.h"
#include "engine/ui/sprite_library.h"
#include "engine/ui/ui_dump.h"
#include "gameplay/DataAssets.h"
#include "gear_fixture.h"

using engine::Transform;
using engine::Vec3;

namespace {

struct Phone : GearFixture {
    OrderInfoSO burger;
    MobilePhoneHandler* phone = nullptr;
    VehicleBase* bike = nullptr;

    Phone() {
        SaveSystem::SetCurrentTutorialStep(13);
        hud->StartCoroutine(hud->Initialize());
        burger.itemName = "Cheese Burger";
        burger.itemPrice = 7;
        burger.itemRating = 3;
        burger.itemSprite = "order_burger";
        orders->orderInfoSOList = {&burger};
        orders->pickUpInteractablePoint = &content::PickUpPointTemplate();
        orders->dropInteractablePoint = &content::DropPointTemplate();
        auto* areas = engine::GameObject::Create("DeliveryAreas");
        areas->transform()->SetPosition(Vec3(0, 0, 300));
        engine::GameObject::Create("Near", areas->transform())->transform()->SetPosition(Vec3(0, 0, 40));
        orders->deliveryPointParentTrans = areas->transform();
        orders->StartCoroutine(orders->Initialize());
        bike = Spawn(0);
        phone = bike ? bike->gameObject()->GetComponentInChildren<MobilePhoneHandler>() : nullptr;
        Frames(2);
    }
    std::string Screen() { return engine::DumpUI(eng.ui()); }
    bool StarShown(int i) const {
        return phone->itemRateParentTrans->GetChild(i)->GetChild(0)->gameObject()->activeSelf();
    }
    Transform* Anchor() const { return CameraSwitcher::Instance()->PhoneHoldingPosTrans(); }
};

TEST_F(Phone, TheCardShowsTheOfferAndItsCountdown) {
    ASSERT_NE(phone, nullptr);
    EXPECT_TRUE(phone->isInitialize);
    EXPECT_EQ(phone->canvas->renderMode, engine::RenderMode::WorldSpace);
    EXPECT_EQ(phone->canvas->worldCamera, CameraSwitcher::Instance()->mainCamera.get());
    EXPECT_EQ(phone->vehicleBase.get(), bike);
    EXPECT_TRUE(phone->waitingForOrderPanelObj->activeSelf());
    EXPECT_FALSE(phone->itemInfoPanelObj->activeSelf());

    orders->NewOrderAppear();
    // Filled with "00:00" and, in the same frame, the offer's first tick.
    EXPECT_EQ(phone->newOrderTimerTxt->text(), "00:10");
    EXPECT_EQ(phone->itemPriceTxt->text(), "Price: 07$");
    EXPECT_EQ(phone->itemNameTxt->text(), "Cheese Burger");
    EXPECT_EQ(phone->itemImage->sprite, "order_burger");
    EXPECT_TRUE(phone->outlineEffect->enabled());
    EXPECT_FALSE(phone->waitingForOrderPanelObj->activeSelf());
    EXPECT_TRUE(phone->acceptBtnObj->activeSelf());
    EXPECT_TRUE(phone->declinebtnObj->activeSelf());
    for (int i = 0; i < 5; ++i) EXPECT_EQ(StarShown(i), i < 3) << "star " << i;
    Seconds(1.05f);
    EXPECT_EQ(phone->newOrderTimerTxt->text(), "00:09");

    // Accepted: "currentOrders" rises by one, the buttons go, the order's countdown takes the line.
    engine::Prefs::SetInt("currentOrders", 4);
    phone->AcceptOrder();
    EXPECT_EQ(engine::Prefs::GetInt("currentOrders"), 5);
    EXPECT_EQ(phone->acceptOrderCount, 1);
    EXPECT_NE(orders->CurrentPickUpInteractablePoint(), nullptr);
    EXPECT_FALSE(phone->acceptBtnObj->activeSelf());
    EXPECT_FALSE(phone->declinebtnObj->activeSelf());
    EXPECT_EQ(phone->newOrderTimerTxt->text(), "02:00");
    EXPECT_TRUE(phone->itemInfoPanelObj->activeSelf());

    // A second press of a stale accept counts nothing and starts nothing.
    phone->AcceptOrder();
    EXPECT_EQ(engine::Prefs::GetInt("currentOrders"), 5);
    EXPECT_EQ(phone->acceptOrderCount, 1);

    // Failed: the card stays, without its outline, until the next wait.
    orders->OrderFailed();
    EXPECT_TRUE(phone->itemInfoPanelObj->activeSelf());
    EXPECT_FALSE(phone->outlineEffect->enabled());
}

TEST_F(Phone, EveryDishOfTheOrderDataHasAPictureOfItsOwn) {
    ASSERT_NE(phone, nullptr);
    const auto& dishes = content::Data().orderItems;
    ASSERT_FALSE(dishes.empty());
    std::vector<const engine::SpritePixels*> seen;
    for (const auto& dish : dishes) {
        SCOPED_TRACE(dish->itemName);
        const engine::SpritePixels* picture = engine::SpriteLibrary::Find(dish->itemSprite);
        ASSERT_NE(picture, nullptr) << dish->itemSprite;
        EXPECT_EQ(picture->width * 3, picture->height * 4) << "the card's 4:3 slot";
        size_t drawn = 0;
        for (size_t i = 3; i < picture->rgba.size(); i += 4) drawn += picture->rgba[i] > 128;
        EXPECT_GT(drawn, picture->rgba.size() / 4 / 5) << "a fifth of the slot at least";
        for (const engine::SpritePixels* other : seen) EXPECT_NE(other->rgba, picture->rgba);
        seen.push_back(picture);
    }
    EXPECT_EQ(phone->itemImage->color, engine::Color(1, 1, 1, 1)) << "the picture is shown untinted";
}

TEST_F(Phone, DeclineAndAPhoneThatComesBackMidOffer) {
    ASSERT_NE(phone, nullptr);
    orders->NewOrderAppear();
    phone->DeclineOrder();
    EXPECT_TRUE(log.Contains("DeclineOrder"));
    EXPECT_FALSE(orders->IsOfferStanding());
    EXPECT_TRUE(phone->waitingForOrderPanelObj->activeSelf());
    EXPECT_FALSE(phone->itemInfoPanelObj->activeSelf());
    EXPECT_FALSE(phone->outlineEffect->enabled());

    // Away while an offer came: back, it shows the offer rather than a stale panel.
    bike->gameObject()->SetActive(false);
    orders->NewOrderAppear();
    bike->gameObject()->SetActive(true);
    Frames(1);
    EXPECT_TRUE(phone->itemInfoPanelObj->activeSelf());
    EXPECT_TRUE(phone->acceptBtnObj->activeSelf());
    EXPECT_EQ(phone->itemPriceTxt->text(), "Price: 07$");
}

TEST_F(Phone, StandHandAndTheScreenButton) {
    ASSERT_NE(phone, nullptr);
    Transform* model = phone->mobilePhoneTrans.get();
    EXPECT_EQ(model->parent(), phone->transform());
    // On the stand the screen button works in first-person view only.
    EXPECT_FALSE(phone->touchScreenBtn->interactable);
    bike->onCameraViewChange.Invoke(true);
    EXPECT_TRUE(phone->touchScreenBtn->interactable);
    bike->onCameraViewChange.Invoke(false);
    EXPECT_FALSE(phone->touchScreenBtn->interactable);

    // The HUD's phone button on foot only prompts; riding, it brings the phone to the hand.
    hud->CheckNewOrder();
    EXPECT_EQ(hud->PromptText(), "To See New Orders Sit In The Vehicle");
    EXPECT_FALSE(phone->PhoneHoldingInHand());
    GetOn(bike);
    ASSERT_TRUE(bike->IsControlledByPlayer());
    hud->CheckNewOrder();
    EXPECT_TRUE(phone->PhoneHoldingInHand());
    EXPECT_EQ(model->parent(), Anchor());
    EXPECT_TRUE(phone->touchScreenBtn->interactable) << "usable in the hand, whatever the view";
    bike->onCameraViewChange.Invoke(false);
    EXPECT_TRUE(phone->touchScreenBtn->interactable);
    Seconds(0.55f);
    EXPECT_LT(glm::length(model->localPosition()), 1e-3f) << "moved to the anchor in 0.5 s";

    // Leaving the vehicle with the phone in hand puts it back on the stand.
    int checks = 0;
    engine::Subscription count = orders->onCheckNewOrder.Add([&](bool) { ++checks; });
    Tap(engine::Key::Q);
    EXPECT_FALSE(phone->PhoneHoldingInHand());
    EXPECT_EQ(checks, 1);
    EXPECT_FALSE(hud->phoneHoldingInHand);
    Seconds(2.0f);
    EXPECT_EQ(model->parent(), phone->transform());
    EXPECT_LT(glm::length(model->localPosition() - phone->phoneStandPosTrans->localPosition()), 1e-3f);
    // Leaving again with it on the stand raises nothing.
    GetOn(bike);
    Seconds(1.0f);
    Tap(engine::Key::Q);
    Seconds(1.0f);
    EXPECT_EQ(checks, 1);
}

TEST_F(Phone, ItsButtonsAreHitThroughTheScreenInTheHand) {
    ASSERT_NE(phone, nullptr);
    GetOn(bike);
    Seconds(1.5f);  // the fade is gone
    orders->NewOrderAppear();
    // In the hand, in front of the camera: a click by path lands through the screen's quad.
    std::string why;
    ASSERT_TRUE(eng.ui().ClickPath("HUD/Controls/CheckNewOrder", &why)) << why;
    Seconds(0.6f);
    ASSERT_TRUE(phone->PhoneHoldingInHand());
    EXPECT_NE(Screen().find("PhoneScreen/ItemInfoPanel/AcceptBtn button"), std::string::npos) << Screen();
    ASSERT_TRUE(eng.ui().ClickPath("PhoneScreen/ItemInfoPanel/AcceptBtn", &why)) << why;
    EXPECT_NE(orders->CurrentPickUpInteractablePoint(), nullptr);
    EXPECT_FALSE(phone->PhoneHoldingInHand()) << "accepting puts the phone back";
    // The hidden accept button takes no click.
    Seconds(0.6f);
    EXPECT_FALSE(eng.ui().ClickPath("PhoneScreen/ItemInfoPanel/AcceptBtn"));
}

}  // namespace

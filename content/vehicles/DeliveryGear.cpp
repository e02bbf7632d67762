/*
 * Builds the gear a delivery vehicle carries: the order phone with its touch screen, the food box
 * with a lid, and the van's pair of rear gates. Each Add function creates a small tree of nodes,
 * attaches the gameplay component to its root and stores in it the transforms and widgets it works
 * with. Moving parts are an empty hinge node with the visible panel offset beneath it, so turning
 * the hinge swings the panel about its edge. The box and the van also get a trigger volume larger
 * than themselves so the courier can find them from nearby.
 */
#include "vehicles/DeliveryGear.h"

#include "Scripts/InteractableItemBase/InteractableItemPoints/DeliveryStorageInteractableBase/FoodDeliveryBox.h"
#include "Scripts/InteractableItemBase/InteractableItemPoints/DeliveryStorageInteractableBase/VanStorage.h"
#include "Scripts/Vehicle/MobilePhoneHandler.h"
#include "engine/core/visual.h"
#include "engine/physics/physics.h"
#include "engine/ui/ui.h"
#include "player/Courier.h"
#include "ui/Pictures.h"
#include "ui/UiParts.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Transform;
using engine::Vec2;
using engine::Vec3;

// The screen in canvas units, and the phone's body around it in metres.
constexpr Vec2 kScreenUnits{300, 600};
// Only the width is given, because one scale serves both directions: 0.066 m over 300 units is
// 0.00022 m a unit, so 600 units make 0.132 m. That leaves 5 mm of body at either side and 8 mm
// above and below.
constexpr float kScreenWidthMetres = 0.066f;
const Vec3 kBodySize{0.076f, 0.148f, 0.012f};

const Color kScreenBack(0.07f, 0.09f, 0.13f, 1);
const Color kCard(0.14f, 0.17f, 0.23f, 1);
const Color kStarOff(0.3f, 0.32f, 0.38f, 1);
const Color kStarOn(1.0f, 0.78f, 0.15f, 1);
const Color kOrange(0.98f, 0.62f, 0.12f, 1);

GameObject* Node(const char* name, Transform* parent, Vec3 local = Vec3(0)) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(local);
    return go;
}

engine::MeshRenderer* Mesh(GameObject* go, Vec3 size, Color color) {
    auto* m = go->AddComponent<engine::MeshRenderer>();
    m->shape = engine::Shape::Box;
    m->size = size;
    m->color = color;
    return m;
}

// A trigger the courier's scan and the camera cone find, on the layer they look at.
void Findable(GameObject* go, Vec3 size, Vec3 centre) {
    // The layers are registered before one is assigned, so it does not matter which piece of gear
    // is built first.
    RegisterGameLayers();
    go->SetTag("Box");
    go->SetLayer(kInteractableLayer);
    auto* volume = go->AddComponent<engine::BoxCollider>();
    volume->SetSize(size);
    volume->SetCenter(centre);
    volume->SetTrigger(true);
}

// A square turned on its corner reads as a rating mark at this size.
engine::Image* Star(const char* name, GameObject* parent, Vec2 pos, Color color, float size) {
    engine::Image* star = UiImage(name, parent, Vec2(0.5f), Vec2(size), color, pos);
    // Turned by 45 degrees, a square of 26 units is about 37 across its corners, which still fits
    // the 50 unit spacing of the rating row.
    star->transform()->SetLocalEulerAngles(Vec3(0, 0, 45));
    star->raycastTarget = false;
    return star;
}

// Fills the phone's screen and stores in the handler the widgets it updates. The full-screen
// button is created first so that what follows lies above it. Pictures and labels take no touches,
// so a press on them falls through to that button, while Accept and Decline catch their own. The
// phone starts on the waiting panel, with the order card built but hidden.
void BuildScreen(MobilePhoneHandler* phone, GameObject* screen) {
    // The whole screen is the phone's own button; the card's buttons lie over it.
    engine::Image* back = UiImage("TouchScreen", screen, Vec2(0.5f), kScreenUnits, kScreenBack);
    auto* touch = back->gameObject()->AddComponent<engine::Button>();
    touch->onClick.AddFor(phone, [phone] { phone->CheckNewOrder(); });
    phone->touchScreenBtn = touch;

    GameObject* status = UiChild("StatusBar", screen, Vec2(0.5f, 1), Vec2(300, 40), Vec2(0, -20));
    UiLabel("Title", status, "Orders", 24, engine::TextAnchor::MiddleCenter, true)->color = kOrange;

    GameObject* waiting = UiFill("WaitingPanel", screen);
    // An hourglass of two triangles would need a path; two stacked bars stand in for it.
    UiImage("IconTop", waiting, Vec2(0.5f), Vec2(70, 14), kOrange, Vec2(0, 90))->raycastTarget = false;
    // The bars are centred 40 units above and below the sand at y 50 and are 14 high, so their
    // inner edges at 83 and 17 meet the ends of the 66 unit sand bar exactly.
    UiImage("IconBottom", waiting, Vec2(0.5f), Vec2(70, 14), kOrange, Vec2(0, 10))->raycastTarget = false;
    UiImage("IconSand", waiting, Vec2(0.5f), Vec2(14, 66), kOrange, Vec2(0, 50))->raycastTarget = false;
    GameObject* waitLine = UiChild("Message", waiting, Vec2(0.5f), Vec2(280, 120), Vec2(0, -80));
    UiLabel("WaitingText", waitLine, "Waiting For\nNew Order", 34, engine::TextAnchor::MiddleCenter, true);
    phone->waitingForOrderPanelObj = waiting;

    GameObject* card = UiFill("ItemInfoPanel", screen);
    UiImage("Card", card, Vec2(0.5f), Vec2(280, 520), kCard, Vec2(0, -20))->raycastTarget = false;
    // The dishes have to be in the sprite library before an order's picture is looked up by name.
    // For a second phone this call returns at once.
    MakeFoodPictures();
    engine::Image* picture =
        UiImage("ItemImage", card, Vec2(0.5f, 1), Vec2(200, 150), Color(1, 1, 1, 1), Vec2(0, -150));
    picture->raycastTarget = false;
    picture->preserveAspect = true;
    phone->itemImage = picture;
    GameObject* name = UiChild("ItemName", card, Vec2(0.5f, 1), Vec2(280, 50), Vec2(0, -260));
    // Name and price start empty; the handler writes them through these pointers when it has an
    // order to show.
    phone->itemNameTxt = UiLabel("ItemNameText", name, "", 30, engine::TextAnchor::MiddleCenter, true);
    GameObject* price = UiChild("ItemPrice", card, Vec2(0.5f, 1), Vec2(280, 44), Vec2(0, -305));
    phone->itemPriceTxt = UiLabel("ItemPriceText", price, "", 30);
    phone->itemPriceTxt->color = Color(0.55f, 0.95f, 0.45f, 1);
    GameObject* stars = UiChild("ItemRate", card, Vec2(0.5f, 1), Vec2(250, 40), Vec2(0, -350));
    // The five marks sit at x -100, -50, 0, 50 and 100, centred on the row.
    for (int i = 0; i < 5; ++i) {
        static const char* kSlots[] = {"Star1", "Star2", "Star3", "Star4", "Star5"};
        engine::Image* slot = Star(kSlots[i], stars, Vec2(-100.0f + 50.0f * static_cast<float>(i), 0), kStarOff, 26);
        // The lit mark is a child of the dim one and inherits its turn, so it needs no rotation of
        // its own. Hiding this child reveals the dim mark beneath.
        engine::Image* filled = UiImage("Filled", slot->gameObject(), Vec2(0.5f), Vec2(26), kStarOn);
        filled->raycastTarget = false;
    }
    // The handler gets only the row, so the marks are reached through its children. Their order
    // from left to right and the Filled child inside each are part of that arrangement.
    phone->itemRateParentTrans = stars->transform();
    GameObject* timer = UiChild("Timer", card, Vec2(0.5f, 1), Vec2(200, 50), Vec2(0, -400));
    phone->newOrderTimerTxt = UiLabel("NewOrderTimerText", timer, "00:00", 36, engine::TextAnchor::MiddleCenter, true);
    // At 125 wide and 68 off centre, this button spans x -130.5 to -5.5 and Decline mirrors it.
    // That leaves 11 units between them and keeps both inside the 280 unit card.
    engine::Button* accept = UiButton("AcceptBtn", card, Vec2(0.5f, 0), Vec2(125, 70), Vec2(-68, 70),
                                      Color(0.2f, 0.7f, 0.3f, 1), "Accept", 28);
    accept->onClick.AddFor(phone, [phone] { phone->AcceptOrder(); });
    phone->acceptBtnObj = accept->gameObject();
    engine::Button* decline = UiButton("DeclineBtn", card, Vec2(0.5f, 0), Vec2(125, 70), Vec2(68, 70),
                                       Color(0.85f, 0.25f, 0.2f, 1), "Decline", 28);
    decline->onClick.AddFor(phone, [phone] { phone->DeclineOrder(); });
    phone->declinebtnObj = decline->gameObject();
    card->SetActive(false);
    phone->itemInfoPanelObj = card;
}

}  // namespace

// The stand and the model get the same starting pose as siblings, so the stand keeps marking the
// resting place when the model is moved. The screen is a child of the model and travels with it, 1
// mm in front of the body so the two surfaces do not flicker into each other.
MobilePhoneHandler* AddOrderPhone(Transform* parent, Vec3 standLocal, Vec3 standEuler, const char* textureName) {
    GameObject* root = Node("Phone", parent);
    auto* phone = root->AddComponent<MobilePhoneHandler>();
    GameObject* stand = Node("PhoneStandPos", root->transform(), standLocal);
    stand->transform()->SetLocalEulerAngles(standEuler);
    phone->phoneStandPosTrans = stand->transform();
    GameObject* model = Node("MobilePhone", root->transform(), standLocal);
    model->transform()->SetLocalEulerAngles(standEuler);
    Mesh(model, kBodySize, Color(0.1f, 0.1f, 0.12f));
    phone->outlineEffect = model->AddComponent<OutlineEffect>();
    phone->outlineEffect->OutlineColor = kOrange;
    // The outline exists from the start but stays off until something highlights the phone.
    phone->outlineEffect->SetEnabled(false);
    phone->mobilePhoneTrans = model->transform();

    // The screen faces the way the phone's back points away from: just in front of the body.
    GameObject* screen = Node(kPhoneScreenName, model->transform(), Vec3(0, 0, -kBodySize.z * 0.5f - 0.001f));
    // Turns canvas units into metres, so BuildScreen can lay everything out in the 300 by 600
    // space.
    screen->transform()->SetLocalScale(Vec3(kScreenWidthMetres / kScreenUnits.x));
    auto* rt = screen->AddComponent<engine::RectTransform>();
    rt->sizeDelta = kScreenUnits;
    auto* canvas = screen->AddComponent<engine::Canvas>();
    canvas->renderMode = engine::RenderMode::WorldSpace;
    canvas->renderTexture = textureName;
    // One pixel per unit makes the screen's texture 300 by 600 pixels.
    canvas->texturePixelsPerUnit = 1;
    phone->canvas = canvas;
    BuildScreen(phone, screen);
    return phone;
}

// The root sits at the middle of the box's floor, which is why the body and the trigger are raised
// by half the height. The trigger adds 0.6 m on all four sides and 0.4 m above and below: a box
// 0.5 m wide can be found across 1.7 m.
FoodDeliveryBox* AddFoodBox(Transform* parent, Vec3 local, Vec3 size) {
    GameObject* root = Node("FoodDeliveryBox", parent, local);
    // Reaching past the box, so standing beside the vehicle finds it.
    Findable(root, size + Vec3(1.2f, 0.8f, 1.2f), Vec3(0, size.y * 0.5f, 0));
    auto* box = root->AddComponent<FoodDeliveryBox>();
    const Color orange(0.95f, 0.62f, 0.1f);
    GameObject* body = Node("Body", root->transform(), Vec3(0, size.y * 0.5f, 0));
    Mesh(body, size, orange);
    auto* outline = body->AddComponent<OutlineEffect>();
    box->outlineEffectList.emplace_back(outline);
    // The lid hinges on its front top edge and opens upwards about X.
    GameObject* lid = Node("Lid", root->transform(), Vec3(0, size.y, size.z * 0.5f));
    // The panel is shifted back by half the depth so that it covers the box while its front edge
    // stays on the hinge. Raising it 0.015 m, half its thickness, rests it on the top edge, and
    // the factor 1.04 gives a slight overhang.
    Mesh(Node("Panel", lid->transform(), Vec3(0, 0.015f, -size.z * 0.5f)), Vec3(size.x * 1.04f, 0.03f, size.z * 1.04f),
         Color(0.85f, 0.5f, 0.08f));
    // The handler gets the hinge node, not the panel; turning the panel itself would spin the lid
    // about its middle.
    box->boxLidTrans = lid->transform();
    box->packetPosTrans = Node("PacketPos", root->transform(), Vec3(0, size.y * 0.45f, 0))->transform();
    return box;
}

// The root is the centre of the opening, with the cargo space towards positive z. The trigger is
// shifted 0.3 m outwards, so its 1.6 m depth runs from z -1.1 outside to 0.5 inside, where the
// courier standing behind the van is within it.
VanStorage* AddVanStorage(Transform* parent, Vec3 local, float width, float height) {
    GameObject* root = Node("VanStorage", parent, local);
    Findable(root, Vec3(width + 1.0f, height + 0.8f, 1.6f), Vec3(0, 0, -0.3f));
    auto* van = root->AddComponent<VanStorage>();
    const Color gateColor(0.8f, 0.8f, 0.82f);
    // Each gate hinges on its outer edge and swings outwards about Y.
    GameObject* left = Node("LeftGate", root->transform(), Vec3(-width * 0.5f, 0, 0));
    // A quarter of the width brings the panel's centre inwards from the hinge. For a width of 2
    // the left hinge is at -1 and its panel covers -1 to 0, the right one covers 0 to 1, and the
    // closed gates meet in the middle.
    GameObject* leftPanel = Node("Panel", left->transform(), Vec3(width * 0.25f, 0, -0.02f));
    Mesh(leftPanel, Vec3(width * 0.5f, height, 0.04f), gateColor);
    GameObject* right = Node("RightGate", root->transform(), Vec3(width * 0.5f, 0, 0));
    GameObject* rightPanel = Node("Panel", right->transform(), Vec3(-width * 0.25f, 0, -0.02f));
    Mesh(rightPanel, Vec3(width * 0.5f, height, 0.04f), gateColor);
    // The outlines go on the panels because those carry the meshes; the hinge nodes have nothing
    // to draw.
    van->outlineEffectList.emplace_back(leftPanel->AddComponent<OutlineEffect>());
    van->outlineEffectList.emplace_back(rightPanel->AddComponent<OutlineEffect>());
    van->leftGateTrans = left->transform();
    van->rightGateTrans = right->transform();
    // Packets rest half a metre inside the gates and a quarter of the height below the centre of
    // the opening.
    van->packetPosTrans = Node("PacketPos", root->transform(), Vec3(0, -height * 0.25f, 0.5f))->transform();
    return van;
}

}  // namespace content

/*
 * Assembles the garage tab in code and hands its widgets to a VehicleSelection component, which
 * the buttons call back. The panel has a scrolling row for cards made from one shared template,
 * and below it the detail area for a single vehicle. Separately, RequestVehiclePictures queues a
 * portrait for each roster vehicle that has a sprite name, and a temporary studio object keeps the
 * model copies alive until the queue is empty.
 */
#include "gameplay/Garage.h"

#include <string>

#include "Scripts/DataAssets/VehicleInfoSO.h"
#include "Scripts/Vehicle/VehicleBase.h"
#include "Scripts/VehicleSelection/VehicleSelection.h"
#include "Scripts/VehicleSelection/VehicleSelectionCard.h"
#include "engine/core/template.h"
#include "engine/core/visual.h"
#include "engine/ui/ui.h"
#include "gameplay/MenuLook.h"
#include "ui/UiParts.h"
#include "vehicles/Vehicles.h"

namespace content {

namespace {

using engine::Color;
using engine::GameObject;
using engine::TextAnchor;
using engine::Vec2;
using namespace menu_look;

const Color kVideo(0.2f, 0.45f, 0.85f, 1.0f);
const Color kPicture(0.22f, 0.26f, 0.33f, 1.0f);

// A ratio of 1.6, the same as the 480 x 300 detail picture, which the image therefore fills
// without bars.
constexpr int kPictureWidth = 512, kPictureHeight = 320;

// A vehicle picture on a light ground, so a dark body still reads.
engine::Image* Picture(GameObject* parent, Vec2 anchor, Vec2 size, Vec2 pos) {
    engine::Image* ground = UiImage("PictureGround", parent, anchor, size, kPicture, pos);
    // Neither the ground nor the picture takes touches, so a tap on a card's picture reaches the
    // button on the card itself.
    ground->raycastTarget = false;
    engine::Image* picture = UiImage("Picture", ground->gameObject(), Vec2(0.5f), Vec2(0), Color::White());
    // Created with no size and then stretched, so it follows the ground's size whatever the caller
    // asked for.
    picture->GetComponent<engine::RectTransform>()->Stretch();
    picture->preserveAspect = true;
    picture->raycastTarget = false;
    return picture;
}

// A tag in a card's top corner.
GameObject* Tag(const char* name, GameObject* card, const char* label, Color color) {
    // Positions are measured to the tag's centre: 62 in from the right with a half-width of 55
    // leaves a gap of 7, and 26 down with a half-height of 18 leaves 8.
    engine::Image* tag = UiImage(name, card, Vec2(1, 1), Vec2(110, 36), color, Vec2(-62, -26));
    tag->raycastTarget = false;
    UiLabel("Label", tag->gameObject(), label, 20, TextAnchor::MiddleCenter, true);
    return tag->gameObject();
}

// The selected card's frame: four bars just inside its edge.
GameObject* Frame(GameObject* card, Vec2 size) {
    // The bars hang under one object so that the whole mark is switched with a single SetActive.
    // Each bar is moved in by half its thickness: with w = 6 its centre lies 3 inside the edge and
    // nothing sticks out of the card.
    GameObject* frame = UiFill("Selected", card);
    const float w = 6;
    const struct {
        const char* name;
        Vec2 anchor, size, pos;
    } bars[] = {{"Top", Vec2(0.5f, 1), Vec2(size.x, w), Vec2(0, -w / 2)},
                {"Bottom", Vec2(0.5f, 0), Vec2(size.x, w), Vec2(0, w / 2)},
                {"Left", Vec2(0, 0.5f), Vec2(w, size.y), Vec2(w / 2, 0)},
                {"Right", Vec2(1, 0.5f), Vec2(w, size.y), Vec2(-w / 2, 0)}};
    for (const auto& b : bars) UiImage(b.name, frame, b.anchor, b.size, kAccent, b.pos)->raycastTarget = false;
    return frame;
}

const Vec2 kCardSize(226, 320);

const engine::Template& CardTemplate() {
    // Static because the panel keeps a pointer to the template; the address must stay valid after
    // this function returns.
    static const engine::Template t("VehicleSelectionCard", [](GameObject* root) {
        auto* rt = root->AddComponent<engine::RectTransform>();
        rt->sizeDelta = kCardSize;
        root->AddComponent<engine::Image>()->color = kRow;
        auto* card = root->AddComponent<VehicleSelectionCard>();
        card->btn = root->AddComponent<engine::Button>();
        card->itemImg = Picture(root, Vec2(0.5f, 1), Vec2(206, 130), Vec2(0, -75));
        card->vehicleNameTxt =
            PlacedText("Name", root, Vec2(0.5f, 1), Vec2(210, 40), Vec2(0, -168), "", 30, TextAnchor::MiddleCenter, true);
        card->vehicleSpeedTxt = PlacedText("Speed", root, Vec2(0.5f, 1), Vec2(210, 30), Vec2(0, -208), "", 22);
        card->vehicleSpeedTxt->color = kMuted;
        card->vehicleFuelEfficiencyTxt =
            PlacedText("FuelEfficiency", root, Vec2(0.5f, 1), Vec2(210, 30), Vec2(0, -238), "", 22);
        card->vehicleFuelEfficiencyTxt->color = kMuted;
        card->vehiclePriceTxt = PlacedText("Price", root, Vec2(0.5f, 1), Vec2(210, 34), Vec2(0, -275), "", 24,
                                           TextAnchor::MiddleCenter, true);
        // This tag and the locked one below share the same corner and size, so they would cover
        // each other if both were shown.
        card->unlockIMGObj = Tag("Owned", root, "OWNED", kGreen);
        // The counter of videos watched towards the vehicle goes with its lock.
        GameObject* locked = Tag("Locked", root, "LOCKED", Color(0.45f, 0.2f, 0.2f, 1));
        // Anchored to the tag's left edge and pushed out by 50: being 90 wide, it spans from 95 to
        // 5 left of the tag. As a child of the tag it disappears along with it.
        engine::Image* videos = UiImage("Videos", locked, Vec2(0, 0.5f), Vec2(90, 36), kVideo, Vec2(-50, 0));
        videos->raycastTarget = false;
        card->adCounterTxt = UiLabel("AdCounter", videos->gameObject(), "", 20, TextAnchor::MiddleCenter, true);
        card->lockedIMGObj = locked;
        card->selectedIMGObj = Frame(root, kCardSize);
        card->selectedIMGObj->SetActive(false);
    });
    return t;
}

// A detail line: a muted label with its value beside it.
engine::Text* DetailLine(const char* name, GameObject* parent, float y, const char* label) {
    // The line is 420 wide and centred on x = 210, so it starts at the parent's left edge. The
    // label takes the left 210 and the value the right 210.
    GameObject* line = UiChild(name, parent, Vec2(0, 1), Vec2(420, 50), Vec2(210, y));
    PlacedText("Label", line, Vec2(0, 0.5f), Vec2(210, 50), Vec2(105, 0), label, 28, TextAnchor::MiddleLeft)->color =
        kMuted;
    return PlacedText("Value", line, Vec2(1, 0.5f), Vec2(210, 50), Vec2(-105, 0), "", 32, TextAnchor::MiddleLeft, true);
}

// A notice over the buttons that hides itself.
GameObject* Notice(const char* name, GameObject* parent, const char* text) {
    engine::Image* bg = UiImage(name, parent, Vec2(1, 1), Vec2(330, 56), Color(0.55f, 0.15f, 0.12f, 0.95f),
                                Vec2(-190, -40));
    bg->raycastTarget = false;
    UiLabel("Text", bg->gameObject(), text, 26, TextAnchor::MiddleCenter, true);
    bg->gameObject()->AddComponent<HideAfterSeconds>();
    // Starts hidden, with its timer component already attached, so activating the object is enough
    // to show it for a while.
    bg->gameObject()->SetActive(false);
    return bg->gameObject();
}

}  // namespace

VehicleSelection* BuildGaragePanel(GameObject* parent) {
    GameObject* go = UiFill("VehicleSelection", parent);
    go->AddComponent<engine::Image>()->color = kPanel;
    auto* garage = go->AddComponent<VehicleSelection>();
    // The component sits on the very object it treats as its panel, so deactivating panelObj
    // deactivates the component's own object too.
    garage->panelObj = go;
    garage->mainMenuPanelType = MainMenuPanelType::VehicleSelection;
    // Set up by the menu's set-up, after the roster has registered its templates.
    garage->autoInitialize = false;
    garage->vehicleSelectionCardPrefab = &CardTemplate();

    // The cards in a row that scrolls sideways once the roster outgrows it.
    GameObject* cards = UiChild("Cards", go, Vec2(0.5f, 1), Vec2(1200, 340), Vec2(0, -190));
    cards->AddComponent<engine::Image>()->color = Color(0.1f, 0.12f, 0.16f, 1);
    cards->AddComponent<engine::Mask>();
    auto* scroll = cards->AddComponent<engine::ScrollRect>();
    scroll->vertical = false;
    GameObject* content = UiChild("Content", cards, Vec2(0, 0.5f), Vec2(1200, 340), Vec2(600, 0));
    // The pivot moves to the left edge so that the row grows to the right as cards are added. The
    // position must then be reset: 600 put the left edge at 0 with a centred pivot, but would now
    // start the row halfway across.
    content->GetComponent<engine::RectTransform>()->pivot = Vec2(0, 0.5f);
    content->GetComponent<engine::RectTransform>()->anchoredPosition = Vec2(0, 0);
    auto* row = content->AddComponent<engine::HorizontalLayoutGroup>();
    row->spacing = 12;
    row->padding = engine::RectOffset{12, 12, 10, 10};
    row->childAlignment = TextAnchor::MiddleLeft;
    row->childForceExpandWidth = false;
    row->childForceExpandHeight = false;
    // Gives the content the width of its cards. At 226 a card, four need 24 + 904 + 36 = 964 and
    // fit in 1200; five need 24 + 1130 + 48 = 1202 and make the row scroll.
    content->AddComponent<engine::ContentSizeFitter>()->horizontalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
    scroll->content = content->GetComponent<engine::RectTransform>();
    garage->vehicleSelectionCardsContentTrans = content->transform();

    // The detail area: picture, name and figures, price, and the buttons.
    GameObject* detail = UiImage("Detail", go, Vec2(0.5f, 0), Vec2(1200, 370), kRow, Vec2(0, 200))->gameObject();
    garage->vehicleImg = Picture(detail, Vec2(0, 0.5f), Vec2(480, 300), Vec2(260, 0));
    GameObject* info = UiChild("Info", detail, Vec2(0.5f), Vec2(420, 330), Vec2(90, 0));
    garage->vehicleNameTxt =
        PlacedText("Name", info, Vec2(0.5f, 1), Vec2(420, 60), Vec2(0, -35), "", 44, TextAnchor::MiddleLeft, true);
    garage->maxSpeedtxt = DetailLine("TopSpeed", info, -110, "Top speed");
    garage->fuelEfficiencytxt = DetailLine("FuelEfficiency", info, -165, "Fuel efficiency");
    // Laid out like a DetailLine but built by hand, because that helper returns only the value
    // text and priceObj needs the whole line, label included.
    GameObject* price = UiChild("PriceArea", info, Vec2(0, 1), Vec2(420, 50), Vec2(210, -220));
    PlacedText("Label", price, Vec2(0, 0.5f), Vec2(210, 50), Vec2(105, 0), "Price", 28, TextAnchor::MiddleLeft)->color =
        kMuted;
    garage->priceTxt = PlacedText("Value", price, Vec2(1, 0.5f), Vec2(210, 50), Vec2(-105, 0), "", 34,
                                  TextAnchor::MiddleLeft, true);
    garage->priceObj = price;

    GameObject* buttons = UiChild("Buttons", detail, Vec2(1, 0.5f), Vec2(330, 330), Vec2(-185, 0));
    engine::Button* equip =
        UiButton("Equip", buttons, Vec2(0.5f, 0), Vec2(300, 100), Vec2(0, 70), kGreen, "Equip", 36);
    equip->onClick.AddFor(garage, [garage] { garage->EquipVehicle(); });
    // Equip overlaps the purchase group below, so the two are handed over as separate objects and
    // only one of them should be active at a time.
    garage->selectBtnObj = equip->gameObject();
    GameObject* purchase = UiChild("Purchase", buttons, Vec2(0.5f, 0), Vec2(330, 230), Vec2(0, 125));
    engine::Button* buy = UiButton("Buy", purchase, Vec2(0.5f, 1), Vec2(300, 90), Vec2(0, -55), kAccent, "Buy", 36);
    buy->onClick.AddFor(garage, [garage] { garage->BuyVehicleWithCash(); });
    engine::Button* watch =
        UiButton("WatchVideo", purchase, Vec2(0.5f, 0), Vec2(300, 90), Vec2(0, 55), kVideo, "Watch Video", 32);
    watch->onClick.AddFor(garage, [garage] { garage->WatchVideoToUnlock(); });
    garage->purchaseBtnContentObj = purchase;
    // Both notices occupy the same spot at the top of the buttons; if both were active, the later
    // one would cover the first.
    garage->notEnoughCashTxtObj = Notice("NotEnoughCash", buttons, "Not Enough Cash");
    garage->videoNotAvailableTxtObj = Notice("VideoNotAvailable", buttons, "Video Not Available");
    return garage;
}

namespace {
// Holds a copy of each roster template, switched off, until the renderer has drawn their pictures.
class VehiclePictureStudio : public engine::Component {
public:
    void Update() override {
        // The queue is shared, so this also waits for portraits requested elsewhere. Destroying
        // the studio takes its model copies with it, which is why it must not happen while a
        // request still points at one.
        if (engine::Portraits::PendingCount() == 0) engine::GameObject::Destroy(gameObject());
    }
};
}  // namespace

void RequestVehiclePictures() {
    if (!engine::Portraits::Drawn()) return;
    GameObject* studio = GameObject::Create("VehiclePictureStudio");
    studio->AddComponent<VehiclePictureStudio>();
    GameObject* models = GameObject::Create("Models", studio->transform());
    // Switched off before the first copy is made, so no copy shows up in the scene. The studio
    // above it stays active, because its Update has to run.
    models->SetActive(false);
    for (const engine::Template* t : VehicleRoster()) {
        GameObject* copy = t->Instantiate(models->transform());
        auto* vehicle = copy->GetComponent<VehicleBase>();
        VehicleInfoSO* info = vehicle ? vehicle->VehicleInfo() : nullptr;
        // Without info or a sprite name there is nothing to file the picture under. The unused
        // copy stays under Models until the studio goes.
        if (!info || info->itemSprite.empty()) continue;
        engine::PortraitRequest r;
        r.sprite = info->itemSprite;
        // Points at the copy instead of owning it; the studio's lifetime is what keeps it valid.
        r.root = copy;
        r.width = kPictureWidth;
        r.height = kPictureHeight;
        engine::Portraits::Request(std::move(r));
    }
}

}  // namespace content

#pragma once
// Lays the canvases out after the late frame and routes pointer and text input to UI components.
// Screen coordinates are pixels with the origin at the bottom-left and y up; a window's y-down
// position converts with FromWindow.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/ui/ui.h"

namespace engine {

class UISystem : public System {
public:
    static constexpr int kScriptPointer = -100;  // the pointer Click uses

    explicit UISystem(Runtime& runtime);
    ~UISystem() override;
    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;
    // The current engine's.
    static UISystem* Current();

    void SetScreenSize(float width, float height);
    // Whether diagnostic canvases take part; off at start.
    void ShowDiagnostics(bool on);
    bool diagnosticsShown() const { return showDiagnostics_; }
    Vec2 screenSize() const { return screen_; }
    Vec2 FromWindow(Vec2 yDown) const { return {yDown.x, screen_.y - yDown.y}; }

    // Lays out every enabled canvas; pointer calls and queries do it first too.
    void Layout();
    // Counts layouts; values computed in the last one carry it.
    uint64_t layoutStamp() const { return stamp_; }
    // Root canvases from bottom to top, and every laid-out element in draw order; the painter reads these.
    const std::vector<Canvas*>& canvases() const { return canvases_; }
    const std::vector<RectTransform*>& drawList() const { return drawList_; }

    // Top-most element under a screen point that takes hits, or none: screen canvases first, then
    // world-space canvases through their camera, nearest first.
    RectTransform* Raycast(Vec2 screen) const;
    // Where a screen point's view ray meets a world-space canvas, in its canvas units; false if it misses.
    bool ScreenToCanvas(const Canvas* c, Vec2 screen, Vec2& out) const;
    // The screen point of a world-space canvas point; false behind the camera.
    bool CanvasToScreen(const Canvas* c, Vec2 canvasPoint, Vec2& out) const;

    // Pointer input (mouse is pointer 0, fingers their own ids).
    void PointerDown(int pointerId, Vec2 screen);
    void PointerMove(int pointerId, Vec2 screen);
    void PointerUp(int pointerId, Vec2 screen);
    void Scroll(Vec2 screen, Vec2 delta);
    // Whether the pointer is over a UI element now (from its last event), or a point is.
    bool IsPointerOverUI(int pointerId) const;
    bool IsPointerOverUI(Vec2 screen);
    // Whether the pointer is down and went down over the UI.
    bool PointerStartedOverUI(int pointerId) const;
    bool IsPointerDown(int pointerId) const;
    float dragThreshold = 10;

    // Text input goes to the focused input field.
    InputField* focusedInput() const;
    void TypeText(std::string_view utf8);
    void Backspace();
    void Submit();

    // Text sizes for layout: the painter installs one from its fonts; the headless default assumes
    // glyphs half the font size wide and lines 1.2 sizes tall.
    using TextMeasure = std::function<Vec2(const std::vector<TextRun>& runs, float lineSpacing)>;
    void SetTextMeasure(TextMeasure m);
    Vec2 MeasureText(const std::vector<TextRun>& runs, float lineSpacing) const;
    static Vec2 EstimateTextSize(const std::vector<TextRun>& runs, float lineSpacing);
    uint64_t measureGeneration() const { return measureGen_; }

    // An object by a path of names: the first names a root object or an active canvas, the rest children.
    GameObject* FindByPath(std::string_view path) const;
    // Presses and releases at a point of the element through the hit test (its centre unless `at` names
    // another, as fractions of its rect from the bottom-left: a slider's value is where it is pressed);
    // returns the object that took the press (which may be something drawn over the element), none when
    // nothing took it.
    GameObject* Click(GameObject* target, std::string* why = nullptr, Vec2 at = {0.5f, 0.5f});
    // FindByPath then Click; false with a reason naming the path when it names nothing or is not clickable.
    bool ClickPath(std::string_view path, std::string* why = nullptr, Vec2 at = {0.5f, 0.5f});

    void Run(Stage stage, float dt) override {
        if (stage == Stage::AfterLateFrame) Layout();
    }
    void OnObjectDestroyed(GameObject* go) override;
    void OnComponentDestroyed(Component* c) override;

    // Internal: focus bookkeeping of input fields.
    void SetFocus(InputField* f);

private:
    struct Frame {
        Rect parentLocal;
        Vec2 origin{0}, scale{1};
        Rect clip;
        bool hasClip = false;
        float alpha = 1;
        bool blocks = true, interactable = true;
        Canvas* canvas = nullptr;
        bool root = false;  // the canvas's own rect: its transform scale is not a UI scale
    };
    struct Pointer {
        int id = 0;
        bool down = false, startedOverUI = false, overUI = false;
        PointerEventData data;
        Ref<GameObject> press, drag, hover;
        Ref<GameObject> clickTarget;
        bool dragThreshold = true;
    };
    void LayoutNode(RectTransform* rt, const Frame& parent);
    void Refresh(RectTransform* rt);
    Pointer& PointerFor(int id);
    // Moves the pointer to pos and returns what it is over.
    GameObject* MovePointer(Pointer& p, Vec2 pos);
    const Pointer* FindPointer(int id) const;
    void UpdateHover(Pointer& p, GameObject* hit);
    void LayoutIfStale();
    uint64_t layoutFrame_ = static_cast<uint64_t>(-1);

    Runtime* runtime_;
    Vec2 screen_{1920, 1080};
    bool showDiagnostics_ = false;
    std::vector<Canvas*> canvases_;
    std::vector<RectTransform*> drawList_;
    std::vector<RectTransform*> scratch_;
    std::vector<Pointer> pointers_;
    std::vector<Ref<GameObject>> hoverScratch_;
    Ref<InputField> focused_;
    uint64_t stamp_ = 0;
    uint64_t gen_ = 1;
    bool listValid_ = false;
    TextMeasure measure_;
    uint64_t measureGen_ = 1;
};

}  // namespace engine

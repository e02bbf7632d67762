#pragma once
// Paints the retained UI (engine/ui) over the scene with Dear ImGui's draw lists: images (plain, sprite,
// filled), texts with their rich-text runs, outlines, and the tints of buttons in their states.
#include <cstdint>
#include <string>
#include <string_view>
#include <functional>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/ui/text.h"

struct ImDrawList;
struct ImFont;

namespace engine {
class UISystem;
class RectTransform;
class Image;
class Text;
class Outline;
class UIParticles;
class Canvas;
struct Rect;
struct TextRun;
}  // namespace engine

namespace engine::render {

class Painter;

struct UiPaintStats {
    int images = 0;
    int texts = 0;
    int shaped = 0;  // texts whose words and lines were worked out again (the rest kept theirs)
    int particles = 0;  // UI particles drawn
};

// Unwrapped size in canvas units of rich-text runs in the painter's fonts (the UI layout's text measure).
Vec2 MeasureText(const Painter& painter, const std::vector<TextRun>& runs, float lineSpacing);

class UiPainter {
public:
    UiPainter() = default;
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    // Draws the UI system's canvases into the painter's frame (between its BeginFrame and EndFrame): world-space
    // ones first, projected through their camera (over the scene, not depth-tested), then the screen ones
    // bottom to top. screenHeight flips the UI's y-up pixels to the window's.
    void Paint(const UISystem& ui, Painter& painter, int screenWidth, int screenHeight);
    const UiPaintStats& stats() const { return stats_; }
    // A world canvas's elements in canvas units, y flipped (x, -y), into list: the world canvas painter
    // draws them into the canvas's texture.
    void PaintCanvasInto(const UISystem& ui, const Canvas& canvas, Painter& painter, ImDrawList* list);

    // Sprites by name: RGBA pixels, top row first. Needs the GL context; replaces one of the same name.
    // A name not registered here is looked up in engine::SpriteLibrary when first drawn.
    bool RegisterSprite(const std::string& name, int width, int height, const uint8_t* rgba);
    // A PNG file as a sprite; false with a reason when it cannot be read.
    bool LoadSprite(const std::string& name, const std::string& path, std::string& error);
    bool HasSprite(std::string_view name) const;
    // A texture drawn elsewhere (a render target, top row first) shown as a sprite; it stays its owner's
    // to free. Replaces a sprite of the same name.
    void ShowTexture(const std::string& name, uint32_t texture, int width, int height);
    // Frees the sprite textures (the context must be current).
    void Shutdown();

private:
    struct Sprite {
        uint32_t texture = 0;
        int width = 0, height = 0;
        bool owned = true;  // made here, freed here
        uint64_t libraryVersion = 0;  // uploaded from the sprite library at this version (0: not from it)
    };
    // A word, a run of spaces or a line break, laid out on a line: bytes [begin, end) of its run.
    struct Piece {
        uint32_t run;
        uint32_t begin, end;
        ImFont* font;
        float size;  // pixels
        float width;
        bool space, newline;
    };
    struct Line {
        size_t first, last;  // pieces [first, last)
        float width, height, ascent;
    };
    // A text's pieces and lines, kept while its string, style, scale and wrap width hold.
    struct Shaped {
        int id = 0;  // the text's instance id: an address may come back for another text
        const Painter* painter = nullptr;
        std::string text;
        float fontSize = 0;
        FontStyle style = FontStyle::Normal;
        bool rich = true;
        float scale = 0, width = 0, spacing = 0;
        bool wrap = false;
        bool ok = false;
        uint64_t usedIn = 0;
        std::vector<Piece> pieces;
        std::vector<Line> lines;
    };
    Shaped& ShapedFor(const Text& text, float scale, float width);

    void PaintImage(const Image& image, const RectTransform& rt, const Outline* outline);
    void PaintParticles(const UIParticles& particles, const RectTransform& rt);
    void PaintText(const Text& text, const RectTransform& rt, const Outline* outline);
    // Draws the part `draw` of the element rect `full` (sprite coordinates follow `full`), turned about pivot.
    void FillRect(const Rect& draw, const Rect& full, float rotationDeg, Vec2 pivot, uint32_t color, const Sprite* sprite,
                  Vec2 offset);
    void FillRadial(const Image& image, const Rect& full, uint32_t color, const Sprite* sprite, Vec2 offset);
    void DrawImageShape(const Image& image, const RectTransform& rt, const Rect& full, uint32_t color,
                        const Sprite* sprite, Vec2 offset);
    void DrawTextLines(const Text& text, Vec2 offset, const uint32_t* overrideColor);
    // Uploads a library picture on first use (and again when it was replaced).
    const Sprite* FindSprite(std::string_view name);
    void PaintCanvas(const UISystem& ui, const Canvas& canvas);
    // Screen canvases: UI pixels (y up) to window pixels (y down). World canvases are drawn in canvas units
    // with y flipped, then each vertex is projected through the canvas's camera.
    Vec2 ToWindow(Vec2 uiPoint) const { return world_ ? Vec2(uiPoint.x, -uiPoint.y) : Vec2(uiPoint.x, height_ - uiPoint.y); }

    Painter* painter_ = nullptr;
    ImDrawList* dl_ = nullptr;
    float height_ = 0;
    bool world_ = false;
    bool project_ = true;  // world canvases: project each vertex through the camera
    UiPaintStats stats_;
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    std::unordered_map<std::string, Sprite, NameHash, std::equal_to<>> sprites_;
    std::unordered_map<const Text*, Shaped> shaped_;
    const Shaped* shape_ = nullptr;  // the text being drawn
    uint64_t paints_ = 0;
    std::vector<Vec2> fan_;
};

}  // namespace engine::render

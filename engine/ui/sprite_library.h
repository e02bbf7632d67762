#pragma once
// Pictures made in code, by sprite name: RGBA pixels, top row first. An image naming one shows it; the
// renderer uploads each the first time it is drawn. Held for the process, like the game's data.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct SpritePixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    uint64_t version = 0;  // rises when the picture is replaced
};

class SpriteLibrary {
public:
    // Adds or replaces a picture; false (nothing kept) when the size is wrong or out of bounds.
    static bool Add(std::string_view name, int width, int height, std::vector<uint8_t> rgba);
    // None for an unknown name.
    static const SpritePixels* Find(std::string_view name);
    static size_t Count();
};

// A small raster to draw sprites into: shapes with soft (antialiased) edges, alpha-blended.
class SpriteCanvas {
public:
    SpriteCanvas(int width, int height);
    int width() const { return w_; }
    int height() const { return h_; }
    struct Rgba {
        float r, g, b, a;
    };
    void Fill(Rgba c);
    // Centre and radius in pixels, y down.
    void Circle(float cx, float cy, float radius, Rgba c);
    // An axis-aligned box with rounded corners.
    void RoundedRect(float x0, float y0, float x1, float y1, float radius, Rgba c);
    // A ring between two radii.
    void Ring(float cx, float cy, float inner, float outer, Rgba c);
    // Hands the pixels to the library under name.
    bool AddTo(std::string_view name) const;

private:
    void Blend(int x, int y, Rgba c, float coverage);
    int w_, h_;
    std::vector<float> px_;  // straight RGBA, 0..1
};

}  // namespace engine

#include "engine/ui/sprite_library.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace engine {

namespace {
constexpr int kMaxSide = 4096;
struct Library {
    std::map<std::string, SpritePixels, std::less<>> sprites;
    uint64_t versions = 0;
};
Library& L() {
    static Library l;
    return l;
}
}  // namespace

bool SpriteLibrary::Add(std::string_view name, int width, int height, std::vector<uint8_t> rgba) {
    if (name.empty() || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return false;
    Library& l = L();
    auto it = l.sprites.find(name);
    if (it == l.sprites.end()) it = l.sprites.emplace(std::string(name), SpritePixels{}).first;
    it->second = SpritePixels{width, height, std::move(rgba), ++l.versions};
    return true;
}

const SpritePixels* SpriteLibrary::Find(std::string_view name) {
    if (name.empty()) return nullptr;
    const Library& l = L();
    auto it = l.sprites.find(name);
    return it == l.sprites.end() ? nullptr : &it->second;
}

size_t SpriteLibrary::Count() { return L().sprites.size(); }

SpriteCanvas::SpriteCanvas(int width, int height)
    : w_(std::clamp(width, 1, kMaxSide)), h_(std::clamp(height, 1, kMaxSide)), px_(static_cast<size_t>(w_) * h_ * 4, 0.0f) {}

void SpriteCanvas::Blend(int x, int y, Rgba c, float coverage) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    const float a = std::clamp(c.a * coverage, 0.0f, 1.0f);
    if (a <= 0) return;
    float* p = &px_[(static_cast<size_t>(y) * w_ + x) * 4];
    const float outA = a + p[3] * (1 - a);
    if (outA <= 0) return;
    const float src[3] = {c.r, c.g, c.b};
    for (int k = 0; k < 3; ++k) p[k] = (src[k] * a + p[k] * p[3] * (1 - a)) / outA;
    p[3] = outA;
}

void SpriteCanvas::Fill(Rgba c) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) Blend(x, y, c, 1);
}

void SpriteCanvas::Circle(float cx, float cy, float radius, Rgba c) {
    Ring(cx, cy, -1, radius, c);
}

void SpriteCanvas::Ring(float cx, float cy, float inner, float outer, Rgba c) {
    const int x0 = static_cast<int>(std::floor(cx - outer - 1)), x1 = static_cast<int>(std::ceil(cx + outer + 1));
    const int y0 = static_cast<int>(std::floor(cy - outer - 1)), y1 = static_cast<int>(std::ceil(cy + outer + 1));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const float d = std::hypot(static_cast<float>(x) + 0.5f - cx, static_cast<float>(y) + 0.5f - cy);
            // One pixel of soft edge on each side.
            const float cover = std::clamp(outer - d + 0.5f, 0.0f, 1.0f) *
                                (inner < 0 ? 1.0f : std::clamp(d - inner + 0.5f, 0.0f, 1.0f));
            Blend(x, y, c, cover);
        }
}

void SpriteCanvas::RoundedRect(float x0, float y0, float x1, float y1, float radius, Rgba c) {
    radius = std::clamp(radius, 0.0f, std::min(x1 - x0, y1 - y0) * 0.5f);
    for (int y = static_cast<int>(std::floor(y0)); y < static_cast<int>(std::ceil(y1)); ++y)
        for (int x = static_cast<int>(std::floor(x0)); x < static_cast<int>(std::ceil(x1)); ++x) {
            const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            // Distance outside the rect shrunk by the radius, minus the radius: negative inside.
            const float qx = std::max(std::abs(px - (x0 + x1) * 0.5f) - ((x1 - x0) * 0.5f - radius), 0.0f);
            const float qy = std::max(std::abs(py - (y0 + y1) * 0.5f) - ((y1 - y0) * 0.5f - radius), 0.0f);
            const float d = std::hypot(qx, qy) - radius;
            Blend(x, y, c, std::clamp(0.5f - d, 0.0f, 1.0f));
        }
}

bool SpriteCanvas::AddTo(std::string_view name) const {
    std::vector<uint8_t> out(px_.size());
    for (size_t i = 0; i < px_.size(); ++i)
        out[i] = static_cast<uint8_t>(std::lround(std::clamp(px_[i], 0.0f, 1.0f) * 255.0f));
    return SpriteLibrary::Add(name, w_, h_, std::move(out));
}

}  // namespace engine

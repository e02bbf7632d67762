/*
 * Loads an image into tightly packed RGB bytes and measures colours in it, so that rendered frames
 * can be checked by number.
 */
#include "engine/render/frame_image.h"

#include <stb_image.h>

#include <algorithm>

namespace engine::render {

bool FrameImage::Load(const std::string& path) {
    int n = 0, w = 0, h = 0;
    // Asks for three channels whatever the file has; n receives the file's own count and goes
    // unused. A failed load keeps the previous picture.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 3);
    if (!data) return false;
    width = w;
    height = h;
    rgb.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
    stbi_image_free(data);
    return true;
}

Vec3 FrameImage::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return Vec3(0);
    // With width 4, pixel (1, 2) starts at byte (2 * 4 + 1) * 3 = 27.
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
    return Vec3(p[0], p[1], p[2]) / 255.0f;
}

Vec3 FrameImage::Around(int x, int y, int r) const {
    Vec3 sum(0);
    int n = 0;
    // At corner (0, 0) with r = 2 only 9 pixels are averaged; a square wholly outside leaves n at
    // 0 and gives black.
    for (int yy = std::max(0, y - r); yy <= std::min(height - 1, y + r); ++yy)
        for (int xx = std::max(0, x - r); xx <= std::min(width - 1, x + r); ++xx, ++n) sum += At(xx, yy);
    return n ? sum / static_cast<float>(n) : sum;
}

int FrameImage::Count(int x0, int y0, int x1, int y1, Vec3 colour, float tolerance) const {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(width, x1); ++x)
            if (glm::length(At(x, y) - colour) < tolerance) ++n;
    return n;
}

// Mean of squares less the square of the mean: half black, half white gives 32512.5 - 127.5 *
// 127.5 = 16256.25.
float FrameImage::LumaVariance() const {
    const size_t n = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (n == 0) return 0;
    double sum = 0, sum2 = 0;
    for (size_t i = 0; i < n; ++i) {
        const double l = 0.3 * rgb[i * 3] + 0.59 * rgb[i * 3 + 1] + 0.11 * rgb[i * 3 + 2];
        sum += l;
        sum2 += l * l;
    }
    const double mean = sum / static_cast<double>(n);
    return static_cast<float>(sum2 / static_cast<double>(n) - mean * mean);
}

}  // namespace engine::render

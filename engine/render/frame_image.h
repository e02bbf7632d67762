#pragma once
// A saved frame read back for checks: pixels by position, colour counts and variance (screenshot tests).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine::render {

struct FrameImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;  // top row first

    // Reads a PNG (or any format stb_image knows); false if it cannot.
    bool Load(const std::string& path);
    // Colour at a pixel (x right, y down), 0..1; black outside the image.
    Vec3 At(int x, int y) const;
    // Mean colour of the square of half-size r around a pixel, clipped to the image.
    Vec3 Around(int x, int y, int r = 2) const;
    // Pixels in [x0, x1) x [y0, y1) within tolerance (RGB distance) of a colour.
    int Count(int x0, int y0, int x1, int y1, Vec3 colour, float tolerance = 0.15f) const;
    // Variance of the luma over the image (0..255 scale); near zero for a blank frame.
    float LumaVariance() const;
};

}  // namespace engine::render

#pragma once
// Stand-ins for the UI layer until it lands: just the state the game writes and tests read.
// Swap these for the engine's image and text when they exist.
#include <string>

#include "engine/core/object.h"

namespace game {

// A bar image: the fill amount, 0 to 1.
class BarImage : public engine::Component {
public:
    float fillAmount() const { return fill_; }
    void SetFillAmount(float v) { fill_ = v < 0 ? 0 : (v > 1 ? 1 : v); }
    engine::Color color = engine::Color::White();

private:
    float fill_ = 1.0f;
};

// A text label (rich text bold allowed).
class Label : public engine::Component {
public:
    std::string text;
    bool richText = true;
};

}  // namespace game

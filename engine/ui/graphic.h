#pragma once
// The base of everything the UI paints.
#include <cstdint>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class UISystem;
class Selectable;
class RectTransform;

class Graphic : public Component {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // What to paint: colour times the tint of a selectable that targets this, times the group alpha.
    Color drawColor() const;
    Color tint() const;

private:
    friend class UISystem;
    friend class Selectable;
    RectTransform* rt_ = nullptr;
    Color tint_ = Color::White();
    uint64_t tintStamp_ = 0;
};

}  // namespace engine

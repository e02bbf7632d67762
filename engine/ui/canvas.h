#pragma once
// Canvases (screen or world space, scaled), canvas groups and masks.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"

namespace engine {

class UISystem;
class Camera;

enum class RenderMode : uint8_t { ScreenSpaceOverlay, WorldSpace };
enum class ScaleMode : uint8_t { ConstantPixelSize, ScaleWithScreenSize };

class Canvas : public Component {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1920, 1080};
    float matchWidthOrHeight = 0;
    float scaleFactor = 1;  // ConstantPixelSize
    int sortingOrder = 0;   // higher draws on top and is hit first
    // World space: the canvas is its object's local XY plane in canvas units (its rect about the object's
    // origin); hits come through this camera's view (none: the main camera), after every screen canvas.
    Camera* worldCamera = nullptr;
    // A diagnostic overlay (frame rate and the like): laid out, drawn and hit only while the UI shows
    // diagnostics, so a player never meets it unasked.
    bool diagnostic = false;
    // World space: when named, the canvas is drawn into a texture of that name at texturePixelsPerUnit and
    // shown in the scene as a quad over its rect, hidden behind what stands in front of it; otherwise it is
    // projected over the scene.
    std::string renderTexture;
    float texturePixelsPerUnit = 1;

    // Computed by the last layout: pixels per canvas unit, and this canvas's slice of the draw list.
    float scale() const { return scale_; }
    int drawBegin() const { return drawBegin_; }
    int drawEnd() const { return drawEnd_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    static const std::vector<Canvas*>& Enabled();

private:
    friend class UISystem;
    float scale_ = 1;
    int drawBegin_ = 0, drawEnd_ = 0;
    uint64_t order_ = 0;
};

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;
};

// Clips its children's drawing and hits to its rect.
class Mask : public Component {
public:
    bool showMaskGraphic = true;
};

}  // namespace engine

/*
 * Describes character animation as plain data, with a few helpers that fill it in. A graph holds
 * parameters and layers, and a layer holds states and the transitions between them. The pieces
 * refer to each other by name rather than by pointer: transitions name states, while conditions,
 * blends and speeds name parameters, and nothing here checks that a name exists. The free
 * functions at the end build states ready to go into a layer's list.
 */
#pragma once
// An animation graph as data: parameters, layers of states with clips or blends, and transitions.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/humanoid.h"

namespace engine {

enum class AnimatorParameterType : uint8_t { Float, Int, Bool, Trigger };

struct AnimatorParameterDef {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class MotionKind : uint8_t { Clip, Blend1D, Blend2D };

struct BlendChild {
    ClipPtr clip;
    float threshold = 0;  // 1D
    Vec2 position{0};     // 2D
};

// The kind decides which fields are filled: the helpers below set clip for a Clip state, and
// children with one or two blend parameters for a blend.
struct AnimatorState {
    std::string name;
    MotionKind kind = MotionKind::Clip;
    ClipPtr clip;
    std::string blendParameter;   // 1D, and x of 2D
    std::string blendParameterY;  // y of 2D
    std::vector<BlendChild> children;
    float speed = 1.0f;
    std::string speedParameter;  // optional float multiplying speed
};

enum class ConditionMode : uint8_t { If, IfNot, Greater, Less, Equals, NotEqual };

struct AnimatorCondition {
    std::string parameter;
    ConditionMode mode = ConditionMode::If;
    float threshold = 0;
};

struct AnimatorTransition {
    std::string from;  // empty: from any state
    std::string to;
    std::vector<AnimatorCondition> conditions;
    float duration = 0.15f;  // seconds of cross-fade
    bool hasExitTime = false;
    float exitTime = 1.0f;  // normalised time of the source state
    bool canTransitionToSelf = false;
};

struct AnimatorLayer {
    std::string name;
    float defaultWeight = 1.0f;  // the base layer always weighs 1
    uint32_t mask = kAllBones;
    std::vector<AnimatorState> states;
    std::vector<AnimatorTransition> transitions;
    std::string defaultState;  // empty: the first state
};

struct AnimatorGraph {
    std::vector<AnimatorParameterDef> parameters;
    std::vector<AnimatorLayer> layers;

    AnimatorGraph& Float(std::string n, float v = 0) {
        // The values follow the declaration order of AnimatorParameterDef, so its fields can't be
        // reordered without changing these calls. Returning *this lets calls chain, as in
        // Float("Speed").Trigger("Jump").
        parameters.push_back({std::move(n), AnimatorParameterType::Float, v, 0, false});
        return *this;
    }
    AnimatorGraph& Int(std::string n, int v = 0) {
        parameters.push_back({std::move(n), AnimatorParameterType::Int, 0, v, false});
        return *this;
    }
    AnimatorGraph& Bool(std::string n, bool v = false) {
        parameters.push_back({std::move(n), AnimatorParameterType::Bool, 0, 0, v});
        return *this;
    }
    AnimatorGraph& Trigger(std::string n) {
        parameters.push_back({std::move(n), AnimatorParameterType::Trigger, 0, 0, false});
        return *this;
    }
    // The returned reference points into the layers vector, so a later AddLayer may reallocate and
    // leave it dangling. Fill one layer completely before adding the next.
    AnimatorLayer& AddLayer(std::string n, float weight = 1.0f, uint32_t mask = kAllBones) {
        layers.push_back({std::move(n), weight, mask, {}, {}, {}});
        return layers.back();
    }
};

inline AnimatorState ClipState(std::string name, ClipPtr clip, float speed = 1.0f) {
    AnimatorState s;
    s.name = std::move(name);
    s.clip = std::move(clip);
    s.speed = speed;
    return s;
}
// The children keep the order they are given in; nothing here sorts them by threshold.
inline AnimatorState Blend1DState(std::string name, std::string parameter, std::vector<BlendChild> children) {
    AnimatorState s;
    s.name = std::move(name);
    s.kind = MotionKind::Blend1D;
    s.blendParameter = std::move(parameter);
    s.children = std::move(children);
    return s;
}
inline AnimatorState Blend2DState(std::string name, std::string px, std::string py,
                                  std::vector<BlendChild> children) {
    AnimatorState s;
    s.name = std::move(name);
    s.kind = MotionKind::Blend2D;
    s.blendParameter = std::move(px);
    s.blendParameterY = std::move(py);
    s.children = std::move(children);
    return s;
}

}  // namespace engine

#pragma once
// The pedestrian templates ("NPCHuman" looks of both genders on the humanoid skeleton), their
// animation graph, and the pavement splines, navigation mesh and manager of the gameplay scene.
#include <memory>
#include <vector>

#include "engine/anim/graph.h"
#include "engine/core/object.h"
#include "engine/core/template.h"

namespace city {
struct CityLayout;
}

namespace content {

// Parameters "MovementMagnitude", "IsDead", "HoldItem" and the trigger "Happy"; a locomotion blend
// (stand 0, walk 1), a thank-you wave, and the upper-body holding layer (index 1).
std::shared_ptr<const engine::AnimatorGraph> PedestrianAnimatorGraph();

// Every look, each a template named "NPCHuman_<look>"; the first half are men, the rest women.
const std::vector<const engine::Template*>& PedestrianTemplates();

// The name of the hand anchor object in each body.
inline constexpr const char* kPedestrianHandName = "ItemHoldingPos";

// The city's pavement lanes as splines under one parent, the spline manager, the navigation
// surface with the baked mesh (none when the asset is missing or stale) and the pedestrian manager
// with the templates. Returns the manager's object.
engine::GameObject* BuildPedestrianServices(const city::CityLayout& layout);

}  // namespace content

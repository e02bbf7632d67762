#pragma once
// Unit meshes of the procedural shapes, built on the CPU (the renderer uploads them once).
#include "engine/core/visual.h"

namespace engine::render {

// Centred at the origin. Box: 1 x 1 x 1; cylinder and sphere: diameter 1, height 1; plane: 1 x 1 in XZ
// facing +Y. Capsule: diameter and full height given (its caps must not stretch), height >= diameter.
MeshData MakeBox();
MeshData MakeCylinder(int segments = 16);
MeshData MakeSphere(int segments = 16, int rings = 10);
MeshData MakePlane();
MeshData MakeCapsule(float diameter, float height, int segments = 16, int rings = 4);

// Scale applied to the unit mesh of a shape for the renderer's size (capsules are built to size: 1).
Vec3 ShapeScale(Shape shape, const Vec3& size);

// Bounding sphere of a mesh in its own space.
void MeshBounds(const MeshData& mesh, Vec3& center, float& radius);

}  // namespace engine::render

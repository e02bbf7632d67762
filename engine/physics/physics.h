#pragma once
// Rigid-body physics on Bullet: bodies, colliders, layers, queries, contacts and triggers,
// a capsule character mover, our own wheel collider and joints for ragdolls. One header each; this
// one includes them all.
#include "engine/physics/character_controller.h"
#include "engine/physics/colliders.h"
#include "engine/physics/contacts.h"
#include "engine/physics/joints.h"
#include "engine/physics/layers.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/physics/world.h"

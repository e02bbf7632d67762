#pragma once
// The vehicle templates as designers would author them, built from primitives in the named
// hierarchy ("CarHolder/Wheels/...", "TyreTrails", "COM", the body collider, seat, limb and camera
// anchors, brake lights, exhaust) and run through the vehicle preparation at build time.
#include <vector>

#include "engine/core/math.h"
#include "engine/core/template.h"

class VehicleInfoSO;

namespace content {

// The delivery motorbike (roster index 0, the free starter) and the car.
const engine::Template& MotorbikeTemplate();
const engine::Template& CarTemplate();
const engine::Template& ScooterTemplate();
const engine::Template& HoverboardTemplate();
const engine::Template& HelicopterTemplate();

// The roster in the order the garage shows it: motorbike, car, scooter, hoverboard, helicopter.
std::vector<const engine::Template*> VehicleRoster();

// The road-traffic family: the car in several colours and sizes, without seat or enter point.
const std::vector<const engine::Template*>& TrafficCarTemplates();

// How a car of the family looks and weighs.
struct CarLook {
    engine::Vec3 bodySize{1.8f, 0.8f, 4.2f};
    engine::Color paint = engine::Color(0.15f, 0.35f, 0.75f);
    float mass = 1200;
    bool rideable = true;  // seat, enter point and modules
};
// Builds one car of the family under root; the roster car and the traffic cars share it.
void BuildCar(engine::GameObject* root, const CarLook& look, VehicleInfoSO* info);

}  // namespace content

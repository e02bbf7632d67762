/*
 * Holds a vehicle model's picture, name, driving figures, price and fuel efficiency, with number
 * defaults for a record that sets none.
 */
#pragma once
#include <string>

#include "Scripts/DataAssets/DataAsset.h"

// One vehicle model.
class VehicleInfoSO : public DataAsset {
public:
    std::string itemSprite;
    std::string vehicleName;
    int breakForce = 3000;
    int steerAngle = 30;
    int minSteerAngle = 30;
    int idleMotorForce = 5000;
    int forceAtTopSpeed = 3000;
    int maxSpeed = 180;  // km/h
    int price = 180;
    int fuelEfficiency = 50;
};

#pragma once
// The HUD's on-screen buttons, by what they do; the values are the registry keys.
enum class InteractableBtnType {
    JoyStick = 0,
    EnterVehicle = 1,
    PickNDrop = 2,
    VehicleSelection = 3,
    BikeGas = 4,
    BikeReverse = 5,
    Wheelie = 6,
    CarGas = 7,
    CarReverse = 8,
    ExitVehicle = 9,
    Handbrake = 10,
    LeftBtn = 11,
    RightBtn = 12,
    ResetVehicle = 13,
    CameraSwitch = 14,
    CheckNewOrder = 15,
};
inline constexpr int kInteractableBtnTypeCount = 16;
const char* InteractableBtnTypeName(InteractableBtnType type);

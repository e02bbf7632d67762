#pragma once
// The HUD's on-screen buttons, by what they do.
enum class InteractableBtnType { EnterVehicle, ExitVehicle, PickNDrop, CameraSwitch, Wheelie };

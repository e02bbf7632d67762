#pragma once
// The vehicle's own sounds: the engine start at ignition, the engine loop whose pitch and volume
// follow the speed, the tyre screech while the drift module reports slip and the nitro sound.
#include "Scripts/Vehicle/VehicleModules/VehicleModuleBase.h"
#include "engine/audio/audio_source.h"

class VehicleSoundHandler : public GroundVehicleModuleBase {
public:
    engine::Ref<engine::AudioSource> carEngineStartAudioSource;
    engine::Ref<engine::AudioSource> carEngineAudioSource;
    engine::Ref<engine::AudioSource> tyreScreechAudioSource;
    engine::Ref<engine::AudioSource> nOSAudioSource;
    float engineLowPitch = 0.8f;
    float engineHighPitchSound = 2;
    float enginelowVolumne = 0.5f;
    float engineMaxVolume = 1;
    float tireSkitLowPitch = 0.8f;
    float tireSkitMaxPitch = 1;
    float tireSkitLowVolume = 0.6f;
    float tireSkitMaxVolume = 1;
    engine::Ref<VehicleBase> vehicleBase;

    int MaxSpeed() const;

    void UpdateReferences() override;
    engine::Routine Initialize() override;
    void SetForDrive(bool value) override;
    void SetEngineSound();
    void SetTyreScreechAudioSource(bool state, float slipValue);
    void SetNOS(bool state);

    void Awake() override { vehicleModuleType = VehicleModuleType::SoundHandler; }
    void FixedUpdate() override { SetEngineSound(); }

private:
    engine::Routine BaseInit() { return GroundVehicleModuleBase::Initialize(); }
};

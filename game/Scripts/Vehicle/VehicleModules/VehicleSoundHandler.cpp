#include "Scripts/Vehicle/VehicleModules/VehicleSoundHandler.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Scripts/MyCustomLogs.h"
#include "engine/core/runtime.h"

int VehicleSoundHandler::MaxSpeed() const {
    VehicleBase* v = vehicleBase.get();
    return v ? v->MaxSpeed() : 0;
}

void VehicleSoundHandler::UpdateReferences() {
    vehicleModuleType = VehicleModuleType::SoundHandler;
    vehicleBase = gameObject()->GetComponent<VehicleBase>();
}

engine::Routine VehicleSoundHandler::Initialize() {
    // A source whose clip did not load stays silent; say so once per vehicle instead of every play.
    // A vehicle given no sources at all (road traffic) is simply quiet.
    struct Slot {
        const char* name;
        engine::AudioSource* source;
    };
    for (Slot s : {Slot{"carEngineStartAudioSource", carEngineStartAudioSource.get()},
                   Slot{"carEngineAudioSource", carEngineAudioSource.get()},
                   Slot{"tyreScreechAudioSource", tyreScreechAudioSource.get()},
                   Slot{"nOSAudioSource", nOSAudioSource.get()}}) {
        if (s.source && (!s.source->clip || s.source->clip->empty()))
            MyCustomLogs::LogWarning(std::string("VehicleSoundHandler => ") + s.name + " of " + gameObject()->name() +
                                     " has no clip that plays; it stays silent");
    }
    co_await BaseInit();
}

void VehicleSoundHandler::SetForDrive(bool value) {
    if (!isInitialize) return;
    if (value) {
        if (engine::AudioSource* start = carEngineStartAudioSource.get()) start->Play();
        if (engine::AudioSource* loop = carEngineAudioSource.get()) loop->Play();
        return;
    }
    if (engine::AudioSource* loop = carEngineAudioSource.get()) loop->Stop();
    // A parked vehicle must not keep screeching or hissing from the last drive.
    SetTyreScreechAudioSource(false, 0);
    SetNOS(false);
}

void VehicleSoundHandler::SetEngineSound() {
    engine::AudioSource* loop = carEngineAudioSource.get();
    VehicleBase* v = vehicleBase.get();
    if (!loop || !v) return;
    const int maxSpeed = MaxSpeed();
    // No top speed in the tuning: the engine sounds as at top speed rather than dividing by zero.
    const float t = maxSpeed > 0 ? std::clamp(v->CurrentSpeed() / static_cast<float>(maxSpeed), 0.0f, 1.0f) : 1.0f;
    loop->pitch = engineLowPitch + (engineHighPitchSound - engineLowPitch) * t;
    loop->volume = enginelowVolumne + (engineMaxVolume - enginelowVolumne) * t;
}

void VehicleSoundHandler::SetTyreScreechAudioSource(bool state, float slipValue) {
    engine::AudioSource* screech = tyreScreechAudioSource.get();
    if (!screech) return;
    const float s = std::isfinite(slipValue) ? std::clamp(slipValue, 0.0f, 1.0f) : 0.0f;
    const float t = std::clamp(s * engine::Time::fixedDeltaTime(), 0.0f, 1.0f);
    screech->pitch = tireSkitLowPitch + (tireSkitMaxPitch - tireSkitLowPitch) * t;
    screech->volume = tireSkitLowVolume + (tireSkitMaxVolume - tireSkitLowVolume) * t;
    if (state && !screech->isPlaying()) screech->Play();
    if (!state && screech->isPlaying()) screech->Stop();
}

void VehicleSoundHandler::SetNOS(bool state) {
    engine::AudioSource* nos = nOSAudioSource.get();
    if (!nos || state == nos->isPlaying()) return;
    if (state)
        nos->Play();
    else
        nos->Stop();
}

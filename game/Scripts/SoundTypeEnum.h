#pragma once
// The three on/off settings; the value names are the saved keys and the mixer parameters.
enum class SoundTypeEnum { Sound = 0, Music = 1, Vibration = 2 };

inline const char* SoundTypeName(SoundTypeEnum t) {
    switch (t) {
        case SoundTypeEnum::Sound:
            return "Sound";
        case SoundTypeEnum::Music:
            return "Music";
        case SoundTypeEnum::Vibration:
            return "Vibration";
    }
    return "Sound";
}

#pragma once
// The menu's weather choice, saved as "CurrentWeatherType".
enum class WeatherType { Day = 0, Night = 1 };
inline constexpr int kWeatherTypeCount = 2;

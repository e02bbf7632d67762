#pragma once
// Local calendar date, injectable for tests.
#include <optional>
#include <string>
#include <string_view>

namespace engine {

struct Date {
    int year = 1970, month = 1, day = 1;
    bool operator==(const Date&) const = default;
    auto operator<=>(const Date&) const = default;
    Date AddDays(int days) const;
    std::string ToString() const;  // "yyyy-MM-dd"
    // Strict "yyyy-MM-dd" of a real calendar day; none otherwise.
    static std::optional<Date> Parse(std::string_view text);
};

class Clock {
public:
    static Date Today();
    static void OverrideToday(std::optional<Date> d);
};

}  // namespace engine

/*
 * Turns the built-in JSON texts into the asset objects that GameData owns. Each parser takes the
 * same path: ParseText checks size and syntax, ArrayOf finds the main array, and the loop reads
 * fields into a new asset and moves it into GameData. A refused file makes the parser return
 * false, while a refused entry is logged, counted in errors and skipped, so the rest of the file
 * still loads. Data() runs the whole load on its first call and hands out the same object
 * afterwards.
 */
#include "gameplay/DataAssets.h"

#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace content {

namespace {
using nlohmann::json;

// 1,048,576 bytes; a text of exactly this size is still accepted.
constexpr size_t kMaxFileBytes = 1 << 20;
constexpr size_t kMaxText = 256;

// Only counts and logs. The caller has to leave the entry or the file itself, with continue or
// return.
void Refuse(GameData& out, const std::string& what) {
    ++out.errors;
    engine::Log::Error("DataAssets => " + what);
}

// Type-checked field reads: a field of the wrong kind keeps the asset's initial value.
void ReadText(const json& j, const char* key, std::string& field) {
    if (auto it = j.find(key); it != j.end() && it->is_string()) {
        field = it->get<std::string>();
        // Over-long text is cut to its first 256 bytes rather than refused, so the entry stays
        // usable.
        if (field.size() > kMaxText) field.resize(kMaxText);
    }
}
void ReadInt(const json& j, const char* key, int& field) {
    if (auto it = j.find(key); it != j.end() && it->is_number_integer()) {
        // Read as 64 bits first so that the range can be tested before narrowing: 3000000000
        // leaves the field as it was instead of wrapping to a negative number. A fraction such as
        // 2.5 or a quoted "2" fails the integer test above and also changes nothing.
        const auto v = it->get<long long>();
        if (v >= INT32_MIN && v <= INT32_MAX) field = static_cast<int>(v);
    }
}
void ReadBool(const json& j, const char* key, bool& field) {
    if (auto it = j.find(key); it != j.end() && it->is_boolean()) field = it->get<bool>();
}

// Returns a pointer into doc, so the caller must keep doc alive while it walks the array. Null
// means the reason has already been logged and counted.
const json* ArrayOf(const json& doc, const char* key, GameData& out, const char* file) {
    if (!doc.is_object()) {
        Refuse(out, std::string(file) + " is not a JSON object");
        return nullptr;
    }
    auto it = doc.find(key);
    if (it == doc.end() || !it->is_array()) {
        Refuse(out, std::string(file) + " has no array \"" + key + "\"");
        return nullptr;
    }
    return &*it;
}

json ParseText(std::string_view text, GameData& out, const char* file) {
    if (text.size() > kMaxFileBytes) {
        Refuse(out, std::string(file) + " is too large");
        return json();
    }
    // The last argument turns exceptions off: bad syntax comes back as a discarded value, which is
    // tested below and replaced by a null json that the parsers take as refused.
    json doc = json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) {
        Refuse(out, std::string(file) + " is not valid JSON");
        return json();
    }
    return doc;
}

}  // namespace

// The pointers are borrowed from orderItems and keep its order. The vector is new on each call, so
// a caller may reorder or filter it, but must not delete what it points to.
std::vector<OrderInfoSO*> GameData::OrderItemList() const {
    std::vector<OrderInfoSO*> list;
    for (auto& o : orderItems) list.push_back(o.get());
    return list;
}

bool ParseOrderItems(std::string_view text, GameData& out) {
    json doc = ParseText(text, out, "order_items.json");
    const json* arr =
        doc.is_discarded() || doc.is_null() ? nullptr : ArrayOf(doc, "orderItems", out, "order_items.json");
    if (!arr) return false;
    for (const json& e : *arr) {
        if (!e.is_object()) {
            Refuse(out, "order item is not an object");
            continue;
        }
        auto item = std::make_unique<OrderInfoSO>();
        ReadText(e, "name", item->name);
        ReadText(e, "itemName", item->itemName);
        ReadText(e, "itemSprite", item->itemSprite);
        ReadInt(e, "itemPrice", item->itemPrice);
        ReadInt(e, "itemRating", item->itemRating);
        // Tested after the reads, so a field that was absent or of the wrong kind is judged by the
        // asset's initial value. The rating limits are inclusive: 0 and 5 pass, 6 is refused.
        if (item->itemName.empty() || item->itemPrice < 0 || item->itemRating < 0 || item->itemRating > 5) {
            Refuse(out,
                   "order item \"" + item->name + "\" needs a name, a price of 0 or more and 0 to 5 stars");
            continue;
        }
        out.orderItems.push_back(std::move(item));
    }
    return true;
}

bool ParseVehicles(std::string_view text, GameData& out) {
    json doc = ParseText(text, out, "vehicles.json");
    const json* arr = doc.is_null() ? nullptr : ArrayOf(doc, "vehicles", out, "vehicles.json");
    if (!arr) return false;
    // Only entries that aren't objects are refused here. A vehicle with missing figures is kept
    // with the initial values of VehicleInfoSO.
    for (const json& e : *arr) {
        if (!e.is_object()) {
            Refuse(out, "vehicle is not an object");
            continue;
        }
        auto v = std::make_unique<VehicleInfoSO>();
        ReadText(e, "name", v->name);
        ReadText(e, "itemSprite", v->itemSprite);
        ReadText(e, "vehicleName", v->vehicleName);
        ReadInt(e, "breakForce", v->breakForce);
        ReadInt(e, "steerAngle", v->steerAngle);
        ReadInt(e, "minSteerAngle", v->minSteerAngle);
        ReadInt(e, "idleMotorForce", v->idleMotorForce);
        ReadInt(e, "forceAtTopSpeed", v->forceAtTopSpeed);
        ReadInt(e, "maxSpeed", v->maxSpeed);
        ReadInt(e, "price", v->price);
        ReadInt(e, "fuelEfficiency", v->fuelEfficiency);
        out.vehicles.push_back(std::move(v));
    }
    return true;
}

bool ParseProfiles(std::string_view text, GameData& out) {
    json doc = ParseText(text, out, "player_profiles.json");
    const json* arr = doc.is_null() ? nullptr : ArrayOf(doc, "profiles", out, "player_profiles.json");
    if (!arr) return false;
    for (const json& e : *arr) {
        if (!e.is_object()) {
            Refuse(out, "profile is not an object");
            continue;
        }
        auto p = std::make_unique<PlayerInfoSO>();
        ReadText(e, "name", p->name);
        ReadBool(e, "isMain", p->isMain);
        ReadText(e, "avatarSprite", p->avatarSprite);
        ReadText(e, "countrySprite", p->countrySprite);
        ReadText(e, "playerName", p->playerName);
        ReadText(e, "countryName", p->countryName);
        out.profiles.push_back(std::move(p));
    }
    // The avatar list is optional: without it the profiles still load, and items that aren't
    // strings are passed over without counting an error. Calling find is valid here because
    // ArrayOf has already established that doc is an object.
    if (auto it = doc.find("avatars"); it != doc.end() && it->is_array())
        for (const json& a : *it)
            if (a.is_string()) out.avatars.push_back(a.get<std::string>().substr(0, kMaxText));
    std::string heroName;
    ReadText(doc, "hero", heroName);
    // Runs after the profiles are in place, matching the asset's name and not playerName. If two
    // profiles share the name, the later one wins.
    for (auto& p : out.profiles)
        if (p->name == heroName) out.hero = p.get();
    // Counted as an error, yet the parse still succeeds, so code that uses hero must be ready for
    // null.
    if (!out.hero) Refuse(out, "player_profiles.json names no hero profile");
    return true;
}

bool ParseAchievements(std::string_view text, GameData& out) {
    json doc = ParseText(text, out, "achievements.json");
    const json* arr = doc.is_null() ? nullptr : ArrayOf(doc, "achievements", out, "achievements.json");
    if (!arr) return false;
    for (const json& e : *arr) {
        if (!e.is_object()) {
            Refuse(out, "achievement is not an object");
            continue;
        }
        std::string kind;
        ReadText(e, "kind", kind);
        std::unique_ptr<AchievemenTypeBaseSO> a;
        // A copy of the count from whichever type is built below, so one test after the branches
        // serves both kinds; 0 and negative counts are refused.
        int required = 0;
        if (kind == "DailySignIn") {
            auto s = std::make_unique<AchievementTypeDailySignIn>();
            ReadInt(e, "totalLogInRequired", s->totalLogInRequired);
            required = s->totalLogInRequired;
            a = std::move(s);
        } else if (kind == "OrderComplete") {
            auto s = std::make_unique<AchievementTypeOrderComplete>();
            ReadInt(e, "ordersRequired", s->ordersRequired);
            required = s->ordersRequired;
            a = std::move(s);
        } else {
            Refuse(out, "achievement kind \"" + kind + "\" is unknown");
            continue;
        }
        if (required <= 0) {
            Refuse(out, "achievement needs a positive required count");
            continue;
        }
        ReadText(e, "name", a->name);
        ReadText(e, "achievementSprite", a->achievementSprite);
        ReadInt(e, "rewardValue", a->rewardValue);
        ReadText(e, "achievementNameStr", a->achievementNameStr);
        // Preset so that an achievement without a rewardType is accepted as Cash; a different
        // string is refused.
        std::string reward = "Cash";
        ReadText(e, "rewardType", reward);
        if (reward != "Cash") {
            Refuse(out, "achievement reward type \"" + reward + "\" is unknown");
            continue;
        }
        a->rewardType = RewardType::Cash;
        out.achievements.push_back(std::move(a));
    }
    return true;
}

GameData LoadBuiltInGameData() {
    GameData data;
    auto read = [&](const char* name) {
        const std::string_view text = BuiltInDataFile(name);
        // An empty text is counted here and again by the parser, which can't parse it, so one
        // missing file adds 2 to errors.
        if (text.empty()) Refuse(data, std::string("no built-in data file ") + name);
        return text;
    };
    ParseOrderItems(read("order_items.json"), data);
    ParseVehicles(read("vehicles.json"), data);
    ParseProfiles(read("player_profiles.json"), data);
    ParseAchievements(read("achievements.json"), data);
    // hero stays valid when data is moved out, because the profiles live on the heap behind
    // unique_ptr and only the vector's pointers change hands.
    return data;
}

GameData& Data() {
    // A function-local static is initialised once, even if several threads arrive together.
    static GameData data = LoadBuiltInGameData();
    return data;
}

}  // namespace content

#pragma once
// The attribution and ad-revenue wrapper: started once with the application key from the
// settings, one impression report per paid ad event.
#include <map>
#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/services/ad_network.h"
#include "engine/services/analytics.h"

class AttributionManager : public engine::Component {
public:
    // 16 lower-case hexadecimal characters, issued by the service; comes from the settings.
    std::string appKey;

    void InitSDK();
    void TrackAdImpression(const engine::services::AdValue& adValue, std::string_view type);
    static engine::services::ImpressionRecord MakeImpression(const engine::services::AdValue& adValue,
                                                              std::string_view type);
    static int AdTypeOf(std::string_view type);
    static nlohmann::json GetCustomProperties();
    static bool IsAppKey(std::string_view key);
    void InitSuccessCallback(int code);
    void AttSuccessCallback(int errorCode, const std::map<std::string, std::string>& attribution);
};

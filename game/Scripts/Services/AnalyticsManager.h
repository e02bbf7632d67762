#pragma once
// The analytics facade and the services' log switch: design, order progression and ad events to
// game analytics and app analytics, ad revenue to attribution, and the accepted-order count.
#include <string>
#include <string_view>

#include "engine/core/object.h"
#include "engine/core/singleton.h"
#include "engine/services/ad_network.h"
#include "engine/services/analytics.h"

class AppServicesManager;
class AttributionManager;

using ProgressionStatus = engine::services::ProgressionStatus;

class AnalyticsManager : public engine::Component, public engine::Singleton<AnalyticsManager> {
public:
    bool showLogs = false;
    bool useAttribution = true;
    engine::Ref<AppServicesManager> appServicesManager;
    engine::Ref<AttributionManager> attributionManager;
    int CurrentOrders = 0;

    void Awake() override;
    void Start() override;

    void ShowLogs(std::string_view str, bool logError = false) const;
    bool AreLogsEnabled() const { return showLogs; }
    // ShowLogs on the live facade; nothing without one.
    static void Log(std::string_view str, bool logError = false);

    void SendCustomEvent(std::string_view eventName);
    void ProgressionEventOrdersMode(ProgressionStatus status, std::string_view State, int NumberOfOrders);
    void SendShowingInterstitialEvent();
    void SendFailedInterstitialEvent();
    void SendShowingRewardedEvent();
    void SendFailedRewardedEvent();
    void SendFailedRewardedInterstitialEvent();
    void ReportAdRevenue(const engine::services::AdValue& adValue, std::string_view type);
    void ReportConsentEvent(std::string_view eventName);
    void SetConsentDetails(bool datastore, bool isAdPersonalized);

private:
    void AdEvent(engine::services::AdAction action, engine::services::AdType type, std::string_view placement,
                 std::string_view appEvent);
};

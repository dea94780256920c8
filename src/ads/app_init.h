// The install report: one request to the own server at every start in the title scene. The
// answer sets the ad switches and limits in the preference store and says whether the
// own-company panel and the attribution starter may run. Without a valid answer the request
// is sent again every 10 seconds for as long as the app runs.
#pragma once
#include <string>

#include "platform/component.h"
#include "platform/routine.h"

namespace engine {
struct HttpResponse;
}
struct InitData;

class AppInit : public engine::Component {
public:
    std::string url;
    bool isTenjin = false;
    bool is_jisha_webview = false;
    bool isComplete = false;
    // The last attempt failed (no network, an error or a bad answer); the next one is due later.
    bool isFailed = false;

    static constexpr double kRetrySeconds = 10;
    static constexpr double kTimeoutSeconds = 20;

    // The own server: the setting "SERVER_URL" (the command line's --server sets it), else
    // "https://" + DOMAIN; without a trailing "/".
    static std::string ServerBase(engine::World& world);
    static std::string InstallUrl(engine::World& world, int install);

    void Awake() override;
    engine::Routine _request();

private:
    // Whether the answer was valid and is stored.
    bool Receive(const engine::HttpResponse& response);
    bool Store(const InitData& data);
};

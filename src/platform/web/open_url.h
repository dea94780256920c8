// The browser's outward services: addresses open in a new tab of their own, and the device's
// language is the browser's. The rest (the stand-in sheets, reachability) is the desktop's.
#pragma once
#include <memory>
#include <string>

#include "platform/system_services.h"

namespace engine {

// The browser's preferred language, as it names it ("ja-JP", "en-GB").
std::string webDeviceLanguage();

class WebSystemServices : public SystemServices {
public:
    // A scripted run (`headless`) records the addresses and opens none, as on the desktop.
    WebSystemServices(bool headless, std::shared_ptr<Settings> settings);

    // Opens http, https and mailto addresses in a new tab that cannot reach back into the game's
    // page; anything else (a script address) is refused with a log entry.
    void openUrl(const std::string& url) override;
    std::string deviceLanguage() const override;

private:
    bool headless_;
};

// Whether an address may be handed to the browser to open.
bool openableInBrowser(const std::string& url);

}  // namespace engine

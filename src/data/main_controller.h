// The long-lived app controller: the app-wide constants, the configuration values, the
// resource bundle "myresources" and the shared sound shortcuts.
#pragma once
#include <string>

#include "platform/component.h"

namespace engine {
class ResourceBundle;
}

class MainController : public engine::Component {
public:
    static constexpr const char* VERSION = "1.0.1";
    static constexpr const char* DBVERSION = "1.0.0";
    static constexpr const char* APPNAME = "sarvenna";
    static constexpr const char* APPNAMEEN = "ensarvenna";
    static constexpr bool DEBUGMODE = false;
    static constexpr float PAUSELIMITSECOUND = 10;
    static constexpr float MENULIMITSECOUND = 10;
    static constexpr int MENULIMITCOUNT = 3;
    static constexpr int Ads_kidou = 9;
    static constexpr int Ads_restrant = 9;
    static constexpr int Ads_iriguti = 9;
    static constexpr float IRIGUTI_LIMIT_SECOUND = 30;
    static constexpr const char* SNSMESSAGE = "Escape from the Seaside Villa\nA room escape by the sea\nURL = ";

    // Set from the own server's answer; per running app.
    static bool APPLY_CHECK();
    static void setAPPLY_CHECK(bool on);

    // Configuration values: settings of the app, by these names.
    static std::string BUNDLE();
    static std::string DOMAIN();
    static std::string MAIL_ADDRESS();
    static std::string ANDROID_STORE_URL();
    static std::string iOS_STORE_URL();
    static std::string DEVELOPPER_ANDROID_URL();
    static std::string DEVELOPPER_iOS_URL();
    static std::string LINE_URL();
    static std::string TWITTER_URL();
    static std::string PRIVASY_URL();
    static std::string setting(const std::string& name);

    // The game's standard button and lock sounds (each plays one effect once).
    static void PlaySE_UI_btn();
    static void PlaySE_UI_keybord();
    static void PlaySE_mokuzai_btn();
    static void PlaySE_mokuzai_open();
    static void PlaySE_panel_btn();
    static void PlaySE_tetu_btn();

    // The resource bundle "myresources": opened once, kept until the app ends.
    static void loadResource();
    static const engine::ResourceBundle* myresources();
    static bool assetBundleComplete();

    void Awake() override;
    void Start() override;

private:
    static MainController* instance();
    const engine::ResourceBundle* bundle_ = nullptr;
    bool bundleComplete_ = false;
    bool applyCheck_ = false;
};

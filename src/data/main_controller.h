// The long-lived app controller: the app-wide constants, the configuration values, the
// resource bundle "myresources" and the shared sound shortcuts.
#pragma once
#include <string>

#include "platform/component.h"

namespace engine {
class ResourceBundle;
class World;
}  // namespace engine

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

    // Set from the own server's answer; per running app. Each helper acts for the given world.
    static bool APPLY_CHECK(engine::World& world);
    static void setAPPLY_CHECK(engine::World& world, bool on);

    // Configuration values: settings of the app, by these names.
    static std::string BUNDLE(engine::World& world);
    static std::string DOMAIN(engine::World& world);
    static std::string MAIL_ADDRESS(engine::World& world);
    static std::string ANDROID_STORE_URL(engine::World& world);
    static std::string iOS_STORE_URL(engine::World& world);
    static std::string DEVELOPPER_ANDROID_URL(engine::World& world);
    static std::string DEVELOPPER_iOS_URL(engine::World& world);
    static std::string LINE_URL(engine::World& world);
    static std::string TWITTER_URL(engine::World& world);
    static std::string PRIVASY_URL(engine::World& world);
    static std::string setting(engine::World& world, const std::string& name);

    // The game's standard button and lock sounds (each plays one effect once).
    static void PlaySE_UI_btn(engine::World& world);
    static void PlaySE_UI_keybord(engine::World& world);
    static void PlaySE_mokuzai_btn(engine::World& world);
    static void PlaySE_mokuzai_open(engine::World& world);
    static void PlaySE_panel_btn(engine::World& world);
    static void PlaySE_tetu_btn(engine::World& world);

    // The resource bundle "myresources": opened once, kept until the app ends.
    static void loadResource(engine::World& world);
    static const engine::ResourceBundle* myresources(engine::World& world);
    static bool assetBundleComplete(engine::World& world);

    void Awake() override;
    void Start() override;

private:
    static MainController* instance(engine::World& world);
    const engine::ResourceBundle* bundle_ = nullptr;
    bool bundleComplete_ = false;
    bool applyCheck_ = false;
};

/*
 * Sends the install report and turns the server's answer into stored settings. Awake builds the
 * address once and starts _request, which sends it, waits for the response and repeats until
 * Receive accepts one. Receive rejects transport errors and unreadable bodies, and Store writes
 * the switches and numbers and sets isComplete last. AdManager polls isComplete and isFailed on
 * this component and then reads the two switches.
 */
#include "ads/app_init.h"

#include <cstdlib>
#include <memory>
#include <optional>

#include "ads/init_data.h"
#include "data/main_controller.h"
#include "platform/http_client.h"
#include "platform/log.h"
#include "platform/preference_store.h"
#include "platform/registry.h"
#include "platform/system_services.h"
#include "platform/world.h"

namespace {

void log(const std::string& entry) { engine::Log::write(entry); }

std::string deviceLanguage(engine::World& world) {
    if (engine::SystemServices* system = world.services().system.get()) return system->deviceLanguage();
    return engine::languageFromLocale(std::getenv("LC_ALL"), std::getenv("LANG"));
}

// The value is 1 until a valid answer has been stored, and also when there is no preference store;
// Store then changes it to 9.
int installValue(engine::World& world) {
    engine::PreferenceStore* prefs = world.services().prefs.get();
    return prefs ? prefs->getInt("INSTALL", 1) : 1;
}

// How the answer's numbers are stored, in the order they are stored: a member that does not
// read leaves the ones before it stored.
enum class Kind { Decimal, Whole, WholeAsDecimal };
// Ties a field of the answer to its preference key and number form, so one loop in Store can
// handle them all.
struct StoredMember {
    std::optional<std::string> InitData::*member;
    const char* key;
    Kind kind;
};
// The order matters on failure: if menu_limit_count is "3.5", both second limits before it are
// already saved, while the ADS_ values keep their old content.
constexpr StoredMember kStored[] = {
    {&InitData::pause_limit_secound, "PAUSE_LIMIT_SECOUND", Kind::Decimal},
    {&InitData::menu_limit_secound, "MENU_LIMIT_SECOUND", Kind::Decimal},
    {&InitData::menu_limit_count, "MENU_LIMIT_COUNT", Kind::Whole},
    {&InitData::ads_kidou, "ADS_KIDOU", Kind::Whole},
    {&InitData::ads_restrant, "ADS_RESTRANT", Kind::Whole},
    {&InitData::ads_iriguti, "ADS_IRIGUTI", Kind::Whole},
    {&InitData::iriguti_limit_secound, "IRIGUTI_LIMIT_SECOUND", Kind::WholeAsDecimal},
};

// Writes nothing when the text does not read as the required kind. As WholeAsDecimal, "7" is saved
// as the float 7, but "7.5" is refused.
bool store(engine::PreferenceStore& prefs, const InitData& data, const StoredMember& m) {
    const std::optional<std::string>& text = data.*(m.member);
    if (m.kind == Kind::Decimal) {
        std::optional<float> v = ParseDecimal(text);
        if (v) prefs.setFloat(m.key, *v);
        return v.has_value();
    }
    std::optional<int> v = ParseInteger(text);
    if (!v) return false;
    if (m.kind == Kind::Whole) prefs.setInt(m.key, *v);
    else prefs.setFloat(m.key, static_cast<float>(*v));
    return true;
}

}  // namespace

// All trailing slashes are removed, not just one, because InstallUrl appends a path that begins
// with its own.
std::string AppInit::ServerBase(engine::World& world) {
    std::string base = MainController::setting(world, "SERVER_URL");
    if (base.empty()) base = "https://" + MainController::DOMAIN(world);
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base;
}

std::string AppInit::InstallUrl(engine::World& world, int install) {
    return ServerBase(world) + "/app/" + MainController::APPNAMEEN +
           "/init_android.php?installsend=" + std::to_string(install) + "&os=" + "android" +
           "&version=" + MainController::VERSION + "&bundle=" + MainController::BUNDLE(world) +
           "&lang=" + deviceLanguage(world);
}

void AppInit::Awake() {
    // The address is built once, so every retry repeats the install value and language read at the
    // start.
    url = InstallUrl(world(), installValue(world()));
    log("url === " + url);
    startRoutine(_request());
}

engine::Routine AppInit::_request() {
    for (;;) {
        log("自社サーバーへリクエスト送信");
        // The callback shares ownership of this slot, so a response that arrives after the routine
        // has ended still has somewhere to be written.
        auto answer = std::make_shared<std::optional<engine::HttpResponse>>();
        if (engine::HttpClient* http = world().services().http.get()) {
            http->get(url, kTimeoutSeconds, [answer](engine::HttpResponse r) { *answer = std::move(r); });
        } else {
            // A missing client is turned into an error response, so it takes the same path through
            // Receive and the retry as a failed request.
            engine::HttpResponse none;
            none.error = engine::Error{.cause = "no HTTP client"};
            *answer = std::move(none);
        }
        // The condition must not own the answer: see waitUntil.
        const std::optional<engine::HttpResponse>* pending = answer.get();
        // The raw pointer stays valid during the wait because answer is a local of this routine
        // and keeps the slot alive.
        co_await engine::waitUntil([pending] { return pending->has_value(); });
        if (Receive(**answer)) co_return;
        // Ends the wait in AdManager::check early. The flag is not cleared by a later success, so
        // isComplete has to be tested first.
        isFailed = true;
        co_await engine::waitSeconds(kRetrySeconds);
    }
}

bool AppInit::Receive(const engine::HttpResponse& response) {
    // Any answer at all, even an error page, shows the network can be reached.
    if (engine::SystemServices* system = world().services().system.get())
        system->noteReachability(!response.networkError());
    if (response.error) {
        log("自社サーバーに接続できません: " + response.error->message());
        return false;
    }
    std::string why;
    std::optional<InitData> data = InitData::FromJson(response.body, &why);
    if (!data) {
        log("データが不正");
        log("AppInit/_request: （例外）" + why);
        return false;
    }
    log(response.body + "    " + data->pause_limit_secound.value_or("") + " " + data->menu_limit_secound.value_or("") +
        " " + data->menu_limit_count.value_or(""));
    // FromJson accepts an empty body as an empty record; it is refused here, before Store could
    // switch settings on the strength of missing members.
    if (response.body.empty()) return false;
    return Store(*data);
}

bool AppInit::Store(const InitData& data) {
    engine::PreferenceStore* prefs = world().services().prefs.get();
    if (!prefs) {
        log("AppInit/_request: （例外）設定を保存できません");
        return false;
    }
    // A missing member is unequal to "1" and so turns its switch off. The switches are set before
    // the numbers are read and stay set if one of those fails.
    MainController::setAPPLY_CHECK(world(), data.apply == "1");
    isTenjin = data.tenjin == "1";
    if (data.jisha_webview == "1") {
        // INSTALL is read here before it is changed below, so the first valid answer does not open
        // the panel, while a later start reads 9 and may.
        if (prefs->getInt("INSTALL", 1) == 1) {
            log("初回起動なので表示しない");
            is_jisha_webview = false;
        } else {
            log("自社広告表示");
            is_jisha_webview = true;
        }
    } else {
        is_jisha_webview = false;
    }

    for (const StoredMember& m : kStored)
        if (!store(*prefs, data, m)) {
            log("データが不正");
            log(std::string("AppInit/_request: （例外）") + m.key + " が読めません");
            return false;
        }
    // The dereferences rely on the loop above, which has already returned if one of these texts
    // did not parse.
    log("init ads_kidou === " + std::to_string(*ParseInteger(data.ads_kidou)));
    log("init ads_restrant === " + std::to_string(*ParseInteger(data.ads_restrant)));
    log("init ads_iriguti === " + std::to_string(*ParseInteger(data.ads_iriguti)));

    // Reached only after every number was stored, so a rejected answer leaves the next start
    // counting as the first one.
    prefs->setInt("INSTALL", 9);
    isComplete = true;
    return true;
}

namespace {
const engine::ClassRegistration<AppInit> reg("AppInit", "Component", [](auto& c) {
    c.field("url", &AppInit::url);
    c.field("isTenjin", &AppInit::isTenjin);
    c.field("is_jisha_webview", &AppInit::is_jisha_webview);
    c.field("isComplete", &AppInit::isComplete);
});
}  // namespace

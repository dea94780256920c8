/*
 * Sends the player out of the game, to web pages, the share dialog or the mail app, and starts
 * image fades. Links and mail are static and need only a world, while sharing runs on the
 * instance. Each outward call gets the system services through system, which logs when there are
 * none. The instance that wins the claim in Awake also installs the milestone hook and takes it
 * away again in OnDestroy.
 */
#include "ads/utilitie.h"

#include <fstream>
#include <sstream>

#include "data/main_controller.h"
#include "data/milestone.h"
#include "data/singleton.h"
#include "flow/my_fade.h"
#include "flow/toast.h"
#include "platform/atomic_file.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/system_services.h"
#include "platform/system_sheet.h"
#include "platform/text_table.h"
#include "platform/ui/image.h"
#include "platform/world.h"

namespace {

// Plain text that the caller must percent-encode before putting it in a link. The two leading
// newlines leave room for the player's message above the line asking to keep the rest unchanged.
std::string supportMailBody(const std::string& language) {
    return std::string("\n\n---------以下の内容はそのままで---------\n") + "OS" + std::string(7, ' ') + ": " +
           "Android" + "\n" + "アプリ" + std::string(7, ' ') + ": " + MainController::APPNAME + "\n" + "version" +
           std::string(6, ' ') + ": " + MainController::VERSION + "\n" + "Language : " + language + "\n";
}

}  // namespace

void Utilitie::Awake() {
    if (!Singleton<Utilitie>::claim(this)) {
        world().destroy(gameObject());
        return;
    }
    // Set only after the claim succeeded, so a rejected duplicate never counts as the owner of the
    // hook.
    isInstance_ = true;
    world().dontDestroyOnLoad(gameObject());
    SetMilestoneHook(&Utilitie::FireLog);
    if (engine::SystemServices* sys = world().services().system.get()) {
        Toast::ServeSystemNotices(world(), *sys);
        engine::SystemSheet::serve(world(), *sys);
    }
}

void Utilitie::OnDestroy() {
    // Without the flag, a destroyed duplicate would clear the hook that the surviving instance
    // installed.
    if (isInstance_) SetMilestoneHook({});
}

// May return null, already logged, so callers only have to test the result and skip their action.
engine::SystemServices* Utilitie::system(engine::World& world) {
    engine::SystemServices* sys = world.services().system.get();
    if (!sys) engine::Log::write("Utilitie: システムサービスがないため実行できません。");
    return sys;
}

void Utilitie::sns_open(engine::World& world, const std::string& sns) {
    std::string url = sns == "line"      ? MainController::LINE_URL(world)
                      : sns == "twitter" ? MainController::TWITTER_URL(world)
                                         : "";
    if (engine::SystemServices* sys = system(world)) sys->openUrl(url);
}

void Utilitie::store_open(engine::World& world) {
    if (engine::SystemServices* sys = system(world)) sys->openUrl(MainController::ANDROID_STORE_URL(world));
}

void Utilitie::privacy_open(engine::World& world) {
    if (engine::SystemServices* sys = system(world)) sys->openUrl(MainController::PRIVASY_URL(world));
}

// Reads the icon from the streaming assets, writes a copy into the data folder and shares the path
// of that copy. The text is the share message followed directly by the store address.
void Utilitie::Android_sns_Send() {
    const std::string imageName = "icon.png";
    const auto& assets = world().services().streamingAssets;
    std::ifstream in;
    if (!assets.empty()) in.open(assets / imageName, std::ios::binary);
    std::stringstream received;
    if (in) received << in.rdbuf();
    // The share goes ahead without the picture's contents when it cannot be read.
    if (!in) engine::Log::write("Utilitie: " + imageName + " を読み込めませんでした。");
    std::string imagePath;
    const auto& dataDir = world().services().dataDir;
    // imagePath is filled only in the last branch. With no data folder or a failed write it stays
    // empty, and the share still goes out with its text.
    if (dataDir.empty()) engine::Log::write("Utilitie: 保存先がないため画像なしで共有します。");
    else if (auto written = engine::writeFileAtomically(dataDir / imageName, received.str()); !written)
        engine::Log::write("Utilitie: " + imageName + " を書き込めませんでした: " + written.error().message());
    else imagePath = (dataDir / imageName).string();
    if (engine::SystemServices* sys = system(world()))
        sys->share(engine::shownText(world().services(), MainController::SNSMESSAGE) +
                       MainController::ANDROID_STORE_URL(world()),
                   "", imagePath);
}

// Passes the icon's path in the streaming assets directly, with no copy, and links to the iOS
// store page.
void Utilitie::iOS_sns_Send() {
    if (engine::SystemServices* sys = system(world()))
        sys->share(
            engine::shownText(world().services(), MainController::SNSMESSAGE) + MainController::iOS_STORE_URL(world()),
            "", (world().services().streamingAssets / "icon.png").string());
}

// Works byte by byte, so one character can give several escapes: in UTF-8, "お" is E3 81 8A and
// becomes "%E3%81%8A", and a newline becomes "%0A".
std::string Utilitie::EscapeDataString(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    // The unsigned type matters: as a negative char, a byte above 0x7F would give a negative index
    // into hex. For 0xE3 the shift gives 14, "E", and the mask gives 3, "3".
    for (unsigned char c : text) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '_' || c == '.' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

void Utilitie::OpenMailer(engine::World& world) {
    engine::SystemServices* sys = system(world);
    if (!sys) return;
    std::string body = supportMailBody(sys->deviceLanguage());
    // Subject and body are escaped separately, so a newline, space or "&" inside them cannot break
    // the link, while the separators "?" and "&" stay readable.
    sys->openMail("mailto:" + MainController::MAIL_ADDRESS(world) + "?subject=" + EscapeDataString("お問い合わせ") +
                  "&body=" + EscapeDataString(body));
}

void Utilitie::FireLog(const std::string& /*str*/) {}

void Utilitie::FadeIn(engine::GameObject* obj) {
    // An object without an Image is refused before a myFade is added. The null test must come
    // first, as the second test uses the object.
    if (!obj || !obj->getComponent<engine::Image>()) {
        engine::Log::write("Fadein imageがついていない為FadeInできませんでした。");
        return;
    }
    obj->addComponent<myFade>()->isFadeIn = true;
}

void Utilitie::FadeOut(engine::GameObject* obj, bool isdestroy) {
    if (!obj || !obj->getComponent<engine::Image>()) {
        engine::Log::write("Fadeout imageがついていない為FadeOutできませんでした。");
        return;
    }
    myFade* f = obj->addComponent<myFade>();
    f->isFadeOut = true;
    // Without isdestroy the flag keeps the value a new myFade starts with.
    if (isdestroy) f->isFinishDestroy = true;
}

namespace {
const engine::ClassRegistration<Utilitie> reg("Utilitie", "Component", [](auto& c) {
    c.method("Android_sns_Send", &Utilitie::Android_sns_Send);
    c.method("iOS_sns_Send", &Utilitie::iOS_sns_Send);
});
}  // namespace

#include "data/main_controller.h"

#include "data/singleton.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/resource_bundle.h"
#include "platform/settings.h"
#include "platform/world.h"

MainController* MainController::instance() { return Singleton<MainController>::Instance(); }

void MainController::Awake() {
    if (!Singleton<MainController>::claim(this)) {
        world().destroy(gameObject());
        return;
    }
    world().dontDestroyOnLoad(gameObject());
}

void MainController::Start() {
    if (!bundleComplete_) loadResource();
}

void MainController::loadResource() {
    MainController* m = instance();
    if (!m || m->bundleComplete_) return;
    m->bundle_ = m->world().services().resources.get();
    if (!m->bundle_) {
        engine::Log::write("myresources cannot be opened");
        return;
    }
    engine::Log::write("アセットバンドル読み込んだ");
    m->bundleComplete_ = true;
}

const engine::ResourceBundle* MainController::myresources() {
    MainController* m = instance();
    return m ? m->bundle_ : nullptr;
}

bool MainController::assetBundleComplete() {
    MainController* m = Singleton<MainController>::existing();
    return m && m->bundleComplete_;
}

bool MainController::APPLY_CHECK() {
    MainController* m = Singleton<MainController>::existing();
    return m && m->applyCheck_;
}

void MainController::setAPPLY_CHECK(bool on) {
    if (MainController* m = instance()) m->applyCheck_ = on;
}

std::string MainController::setting(const std::string& name) {
    engine::World* w = engine::World::current();
    if (!w || !w->services().settings) return {};
    return w->services().settings->get(name);
}

std::string MainController::BUNDLE() { return setting("BUNDLE"); }
std::string MainController::DOMAIN() { return setting("DOMAIN"); }
std::string MainController::MAIL_ADDRESS() { return setting("MAIL_ADDRESS"); }
std::string MainController::ANDROID_STORE_URL() { return setting("ANDROID_STORE_URL"); }
std::string MainController::iOS_STORE_URL() { return setting("iOS_STORE_URL"); }
std::string MainController::DEVELOPPER_ANDROID_URL() { return setting("DEVELOPPER_ANDROID_URL"); }
std::string MainController::DEVELOPPER_iOS_URL() { return setting("DEVELOPPER_iOS_URL"); }
std::string MainController::LINE_URL() { return setting("LINE_URL"); }
std::string MainController::TWITTER_URL() { return setting("TWITTER_URL"); }
std::string MainController::PRIVASY_URL() { return setting("PRIVASY_URL"); }

namespace {
const engine::ClassRegistration<MainController> reg("MainController", "Component");
}

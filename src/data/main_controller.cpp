/*
 * Serves app-wide state through static helpers that each take a world and find the controller
 * there through Singleton. The bundle pointer and the two flags live in that instance, so every
 * world has to be asked for its own. Configuration values bypass the instance and come straight
 * from the world's settings service. The bundle itself belongs to the services; the controller
 * only keeps a pointer to it.
 */
#include "data/main_controller.h"

#include "data/singleton.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/resource_bundle.h"
#include "platform/settings.h"
#include "platform/world.h"

MainController* MainController::instance(engine::World& world) { return Singleton<MainController>::Instance(world); }

void MainController::Awake() {
    // A controller that cannot claim the singleton slot destroys its own game object and returns,
    // so it never reaches dontDestroyOnLoad.
    if (!Singleton<MainController>::claim(this)) {
        world().destroy(gameObject());
        return;
    }
    world().dontDestroyOnLoad(gameObject());
}

void MainController::Start() {
    if (!bundleComplete_) loadResource(world());
}

void MainController::loadResource(engine::World& world) {
    MainController* m = instance(world);
    // Once the bundle is held, further calls end here. A failed attempt leaves the flag false, so
    // a later call tries again.
    if (!m || m->bundleComplete_) return;
    m->bundle_ = m->world().services().resources.get();
    if (!m->bundle_) {
        engine::Log::write("myresources cannot be opened");
        return;
    }
    engine::Log::write("アセットバンドル読み込んだ");
    m->bundleComplete_ = true;
}

const engine::ResourceBundle* MainController::myresources(engine::World& world) {
    MainController* m = instance(world);
    return m ? m->bundle_ : nullptr;
}

bool MainController::assetBundleComplete(engine::World& world) {
    // A null controller reads as "not loaded" instead of failing.
    MainController* m = Singleton<MainController>::existing(world);
    return m && m->bundleComplete_;
}

bool MainController::APPLY_CHECK(engine::World& world) {
    MainController* m = Singleton<MainController>::existing(world);
    return m && m->applyCheck_;
}

void MainController::setAPPLY_CHECK(engine::World& world, bool on) {
    if (MainController* m = instance(world)) m->applyCheck_ = on;
}

std::string MainController::setting(engine::World& world, const std::string& name) {
    // Without a settings service each configuration value comes back as an empty string.
    if (!world.services().settings) return {};
    return world.services().settings->get(name);
}

std::string MainController::BUNDLE(engine::World& world) { return setting(world, "BUNDLE"); }
std::string MainController::DOMAIN(engine::World& world) { return setting(world, "DOMAIN"); }
std::string MainController::MAIL_ADDRESS(engine::World& world) { return setting(world, "MAIL_ADDRESS"); }
std::string MainController::ANDROID_STORE_URL(engine::World& world) { return setting(world, "ANDROID_STORE_URL"); }
std::string MainController::iOS_STORE_URL(engine::World& world) { return setting(world, "iOS_STORE_URL"); }
std::string MainController::DEVELOPPER_ANDROID_URL(engine::World& world) {
    return setting(world, "DEVELOPPER_ANDROID_URL");
}
std::string MainController::DEVELOPPER_iOS_URL(engine::World& world) { return setting(world, "DEVELOPPER_iOS_URL"); }
std::string MainController::LINE_URL(engine::World& world) { return setting(world, "LINE_URL"); }
std::string MainController::TWITTER_URL(engine::World& world) { return setting(world, "TWITTER_URL"); }
std::string MainController::PRIVASY_URL(engine::World& world) { return setting(world, "PRIVASY_URL"); }

namespace {
const engine::ClassRegistration<MainController> reg("MainController", "Component");
}

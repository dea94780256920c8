/*
 * Wires the window's buttons once in Awake; after that it acts only on taps. The open, share and
 * mail listeners need just the world, while the close listener reaches back to the component for
 * the window to hide. A window may lack the share or mail button, but a missing close or open
 * button is logged.
 */
#include "flow/line_shere.h"

#include "ads/ad_banner.h"
#include "ads/utilitie.h"
#include "data/main_controller.h"
#include "data/singleton.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/ui/button.h"
#include "platform/world.h"

// Wired when the window first becomes active, so a tap in its first frame already counts.
void LineShere::Awake() {
    LineWindow = gameObject()->ref();
    // A window with its own open button keeps the window's button only to hold taps off the game.
    engine::GameObject* open = gameObject()->findChild("OpenBtn");
    engine::GameObject* pusher = open ? open : gameObject();
    if (auto* b = pusher->getComponent<engine::Button>()) LinePush = b->refAs<engine::Button>();
    engine::GameObject* close = gameObject()->findChild("Close");
    if (auto* b = close ? close->getComponent<engine::Button>() : nullptr) CloseBtn = b->refAs<engine::Button>();

    // The listener keeps a ref instead of the bare pointer and tests it on every tap, so a tap
    // that finds no component does nothing.
    auto self = refAs<LineShere>();
    if (engine::Button* b = CloseBtn.get()) {
        b->addListener([self] {
            if (LineShere* l = self.get()) l->closePressed();
        });
    } else {
        engine::Log::write("LineShere: Close ボタンがありません。");
    }
    if (engine::Button* b = LinePush.get())
        b->addListener([&world = world()] {
            MainController::PlaySE_UI_btn(world);
            Utilitie::sns_open(world, "line");
        });
    else engine::Log::write("LineShere: ウィンドウにボタンがありません。");
    wireChild("ShareBtn", [](engine::World& world) {
        if (Utilitie* u = Singleton<Utilitie>::Instance(world)) u->Android_sns_Send();
    });
    wireChild("MailBtn", [](engine::World& world) { Utilitie::OpenMailer(world); });
}

// A missing child is normal and passes silently; a child without a Button is logged. The action is
// a plain function pointer, so a lambda passed here must capture nothing.
void LineShere::wireChild(const char* name, void (*action)(engine::World&)) {
    engine::GameObject* child = gameObject()->findChild(name);
    if (!child) return;
    auto* b = child->getComponent<engine::Button>();
    if (!b) {
        engine::Log::write(std::string("LineShere: ") + name + " にボタンがありません。");
        return;
    }
    // Holds the world by reference, so the world must outlive the button.
    b->addListener([&world = world(), action] {
        MainController::PlaySE_UI_btn(world);
        action(world);
    });
}

void LineShere::closePressed() {
    if (engine::GameObject* w = LineWindow.get()) w->setActive(false);
    MainController::PlaySE_UI_btn(world());
    // The menu hid the rectangle banner when it opened this window.
    if (world().activeSceneName() == "Game")
        if (AdBanner* banner = Singleton<AdBanner>::Instance(world())) banner->RectBannerShow();
}

namespace {
const engine::ClassRegistration<LineShere> reg("LineShere", "Component");
}

#include "platform/web/visibility.h"

#include <emscripten.h>

#include "platform/log.h"
#include "platform/web/save_store.h"
#include "platform/world.h"

namespace {

std::function<engine::World*()>& currentWorld() {
    static auto* world = new std::function<engine::World*()>;
    return *world;
}

// The sound goes with the page (web/lib/audio.js): suspended while the page is hidden and
// resumed on its return if it was playing (before the first tap it waits for that tap).
// clang-format off
EM_JS(void, villa_follow_visibility, (), {
    var hidden = false;
    var hide = function() {
        if (hidden) return;
        hidden = true;
        Module['villaAudio'].pageHidden();
        Module['_villa_page_hidden']();
    };
    var show = function() {
        if (!hidden) return;
        hidden = false;
        Module['villaAudio'].pageShown();
        Module['_villa_page_shown']();
    };
    document.addEventListener("visibilitychange", function() {
        if (document.visibilityState === "hidden") hide();
        else show();
    });
    // A page leaving (closed, navigated away, put in the back-forward cache) is hidden first
    // in most browsers; where it is not, this is the last chance to write the save back.
    window.addEventListener("pagehide", hide);
    window.addEventListener("pageshow", function(e) { if (e.persisted) show(); });
    if (document.visibilityState === "hidden") hide();
});
// clang-format on

}  // namespace

namespace engine::web {

void followPageVisibility(std::function<World*()> world) {
    currentWorld() = std::move(world);
    villa_follow_visibility();
}

}  // namespace engine::web

extern "C" {

EMSCRIPTEN_KEEPALIVE void villa_page_hidden() {
    engine::web::syncSave();
    engine::World* world = currentWorld() ? currentWorld()() : nullptr;
    if (!world) return;
    engine::Log::write("page: hidden; the game pauses");
    world->setFocus(false);
    world->setPaused(true);
}

EMSCRIPTEN_KEEPALIVE void villa_page_shown() {
    engine::World* world = currentWorld() ? currentWorld()() : nullptr;
    if (!world) return;
    engine::Log::write("page: shown again; the game resumes");
    world->setPaused(false);
    world->setFocus(true);
}
}

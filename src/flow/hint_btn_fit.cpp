#include "flow/hint_btn_fit.h"

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/registry.h"

void HintBtnFit::Start() {
    engine::GameObject* t = target.get();
    if (!t) {
        engine::Log::write("HintBtnFit: " + gameObject()->name() + " の target がありません。");
        return;
    }
    // The target's rectangle in its own units (origin at its pivot), used as it is.
    engine::Rect r = t->localRect();
    gameObject()->setPosition({r.x, r.y, 0});
    gameObject()->rect().sizeDelta = {r.w, r.h};
}

namespace {
const engine::ClassRegistration<HintBtnFit> reg("HintBtnFit", "Component",
                                                [](auto& c) { c.field("target", &HintBtnFit::target); });
}

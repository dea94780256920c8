#include "hints/hint_controller.h"

#include "platform/log.h"
#include "platform/registry.h"

void HintController::HintLoad() { engine::Log::write("HintController/HintLoad: （通常）ヒントを読み込みました"); }

void HintController::CsVHintLoadedMake() {
    engine::Log::write("HintController/CsVHintLoadedMake: （通常）ヒント一覧を作りました");
}

namespace {
const engine::ClassRegistration<HintController> reg("HintController", "Component", [](auto& c) {
    c.method("HintLoad", &HintController::HintLoad);
    c.method("CsVHintLoadedMake", &HintController::CsVHintLoadedMake);
});
}  // namespace

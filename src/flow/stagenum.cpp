/*
 * Shows the picture that belongs to the current stage: it reads StageNo from the GameController
 * once at the start, makes an index of it and hands that entry to the Image on its own object. If
 * a piece is missing, it is logged and the sprite stays as it was.
 */
#include "flow/stagenum.h"

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/ui/image.h"
#include "platform/world.h"
#include "scene/game_controller.h"

void Stagenum::Start() {
    engine::GameObject* holder = world().findPath("Controller/GameController");
    auto* controller = holder ? holder->getComponent<GameController>() : nullptr;
    if (!controller) {
        engine::Log::write("Stagenum/Start: （例外）Controller/GameControllerが見つかりません。");
        return;
    }
    // Stage numbers count from 1: with three pictures, stage 3 gives index 2, while stages 0 and 4
    // give -1 and 3 and are refused. cnt keeps the refused value.
    cnt = controller->StageNo - 1;
    if (cnt < 0 || cnt >= static_cast<int>(stagenums.size())) {
        engine::Log::write("Stagenum/Start: （例外）ステージ" + std::to_string(controller->StageNo) +
                           "の画像がありません。");
        return;
    }
    if (auto* image = gameObject()->getComponent<engine::Image>()) image->sprite = stagenums[cnt];
    else engine::Log::write("Stagenum/Start: （例外）" + gameObject()->name() + "にImageがありません。");
}

namespace {
const engine::ClassRegistration<Stagenum> reg("Stagenum", "Component", [](auto& c) {
    c.field("stagenums", &Stagenum::stagenums);
    c.field("cnt", &Stagenum::cnt);
});
}  // namespace

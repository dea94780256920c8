/*
 * Carries the used goggles over a restart: the word "in_sea_2", stored by w_c_in_sea_1 when they
 * are put on, becomes the hit zone's isGoogleUsed flag again. With another word, or an empty one,
 * the zone is left as it is.
 */
#include "puzzles/windows/w_c_sea.h"

#include "platform/game_object.h"
#include "platform/registry.h"
#include "puzzles/base/w_item_use_common.h"
#include "puzzles/windows/c_in_sea_1_atari.h"

void w_c_sea::Init(const std::string& param) {
    if (param != "in_sea_2") return;
    engine::GameObject* zone = gameObject()->findChild("c_in_sea_1_atari");
    auto* script = zone ? zone->getComponent<c_in_sea_1_atari>() : nullptr;
    if (!script) {
        gimmick::log(TAG, "Init", "（例外）「c_in_sea_1_atari」が見つかりませんでした。");
        return;
    }
    script->isGoogleUsed = true;
}

namespace {
const engine::ClassRegistration<w_c_sea> reg(w_c_sea::TAG, "Component",
                                             [](auto& c) { c.method("Init", &w_c_sea::Init); });
}  // namespace

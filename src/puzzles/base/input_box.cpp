#include "puzzles/base/input_box.h"

#include "data/main_controller.h"
#include "data/query_manager.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/world.h"

void InputBox::Awake() { Init(); }

void InputBox::Init() {
    static constexpr void (InputBox::*handlers[SlotCount])() = {
        &InputBox::LockNo1, &InputBox::LockNo2, &InputBox::LockNo3, &InputBox::LockNo4, &InputBox::LockNo5,
        &InputBox::LockNo6, &InputBox::LockNo7, &InputBox::LockNo8, &InputBox::LockNo9};
    collectSlots();
    for (int i = 0; i < SlotCount; ++i) bindButton(i, [h = handlers[i]](InputBox& box) { (box.*h)(); });
    notify("_Inputbox_setup_complete");
}

void InputBox::collectSlots() {
    input_disps = {};
    input_btns = {};
    Locknums = {};
    answers = {};
    AddressSprites = {};
    for (int k = 1; k <= SlotCount; ++k) {
        if (auto* disp = gameObject()->findChild("input_disp" + std::to_string(k))) input_disps[k - 1] = disp->ref();
        if (auto* btn = gameObject()->findChild("input" + std::to_string(k)))
            if (auto* b = btn->getComponent<engine::Button>()) input_btns[k - 1] = b->refAs<engine::Button>();
    }
}

void InputBox::bindButton(int index, std::function<void(InputBox&)> onTap) {
    auto* b = input_btns[index].get();
    if (!b) return;
    b->addListener([self = refAs<InputBox>(), onTap = std::move(onTap)] {
        if (InputBox* box = self.get()) onTap(*box);
    });
}

void InputBox::notify(const std::string& operation) {
    // A copy: a receiver may add or remove scripts of this object while it is told.
    auto scripts = gameObject()->components();
    for (auto& c : scripts) {
        if (c->isDestroyed() || !engine::hasMethod(*c, operation)) continue;
        auto r = engine::callMethod(*c, operation);
        if (!r.ok) engine::Log::write(c->className() + "/" + operation + ": " + r.error);
    }
}

engine::GameObject* InputBox::display(int index) const { return input_disps[index].get(); }

void InputBox::LockNo(int index) {
    int loaded = 0;
    for (auto& s : AddressSprites)
        if (!s.empty()) ++loaded;
    if (++Locknums[index] >= loaded) Locknums[index] = 0;
    if (auto* disp = display(index))
        if (auto* image = disp->getComponent<engine::Image>()) image->sprite = AddressSprites[Locknums[index]];
    KeyCheck();
}

void InputBox::KeyCheck() {
    addTime = 0;
    isadtime = false;
    std::string row;
    for (int i = 0; i < SlotCount; ++i) {
        if (i < SlotCount - 1)
            engine::Log::write("input" + std::to_string(i + 1) + " == " + std::to_string(Locknums[i]));
        row += (i ? ", " : "") + std::to_string(Locknums[i]);
    }
    engine::Log::write(row);
    playTapSound();
    if (!isClearconditions) return;
    if (Locknums == answers) isadtime = true;
}

void InputBox::playTapSound() const {
    switch (se_type) {
        case SE_TYPE::MOKUZAI: MainController::PlaySE_mokuzai_btn(world()); break;
        case SE_TYPE::PANEL: MainController::PlaySE_panel_btn(world()); break;
        case SE_TYPE::TETU: MainController::PlaySE_tetu_btn(world()); break;
        case SE_TYPE::UI: MainController::PlaySE_UI_keybord(world()); break;
    }
}

void InputBox::Update() {
    if (!isadtime) return;
    addTime += static_cast<float>(world().deltaTime());
    if (addTime < 1.0f) return;
    isadtime = false;
    world().drawingChanged();
    notify("_Inputbox_success");
}

double InputBox::updateDueIn() const { return isadtime ? world().realSecondsFor(1.0 - addTime) : engine::kNeverDue; }

void InputBox::getConditions(const ClearConditions* conditions) {
    if (!conditions) return;
    for (const auto& [key, word] : conditions->entries()) {
        if (key == "none") {
            isClearconditions = true;
            return;
        }
        if (!queryManager) engine::Log::write("InputBox/getConditions: queryManager がありません");
        std::string stat = queryManager ? queryManager->GetObjectData(key) : std::string();
        if (stat != word) {
            engine::Log::write("クリア条件を満たしていません === " + key + " === " + stat);
            isClearconditions = false;
            return;
        }
        isClearconditions = true;
    }
}

namespace {
const engine::ClassRegistration<InputBox> reg("InputBox", "Component", [](auto& c) {
    c.inject("queryManager", &InputBox::queryManager, "QueryManager");
    c.field("se_type", &InputBox::se_type);
});
}  // namespace

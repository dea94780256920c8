/*
 * Passes a lock's settings on to the input box on the same object. A derived lock calls setUp when
 * the widget reports its slots built, and getConditions hands over the conditions again later.
 */
#include "puzzles/base/widget_lock.h"

#include "platform/game_object.h"
#include "platform/registry.h"
#include "puzzles/base/symbol_pictures.h"

void WidgetLock::getConditions() {
    if (InputBox* box = inputBox()) box->getConditions(&conditions);
}

void WidgetLock::setUp(const Setup& setup) {
    // Added before the widget is looked up, so the lock has its conditions even when there is no
    // widget.
    for (const auto& [name, word] : setup.conditions) conditions.Add(name, word);
    InputBox* box = inputBox();
    if (!box) {
        log("_Inputbox_setup_complete", "InputBox がアタッチされていません。");
        return;
    }
    // Stops at the shorter list: three answers for four slots leave the fourth as it was.
    for (size_t i = 0; i < setup.answer.size() && i < box->answers.size(); ++i) box->answers[i] = setup.answer[i];
    box->getConditions(&conditions);
    loadSymbolPictures(*box, setup.pictures);
    box->se_type = setup.sound;
}

std::vector<std::string> WidgetLock::numbered(const std::string& prefix, int first, int last) {
    std::vector<std::string> out;
    // Numbers are not padded: prefix "x_0" from 1 to 3 gives x_01, x_02, x_03. If first exceeds
    // last, the list is empty.
    for (int n = first; n <= last; ++n) out.push_back(prefix + std::to_string(n));
    return out;
}

InputBox* WidgetLock::inputBox() const { return gameObject()->getComponent<InputBox>(); }

namespace {
const engine::ClassRegistration<WidgetLock> reg("WidgetLock", "StandaloneLock", [](auto& c) {
    c.method("getConditions", &WidgetLock::getConditions);
    c.method("_Inputbox_setup_complete", &WidgetLock::_Inputbox_setup_complete);
});
}  // namespace

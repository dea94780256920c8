// What the seven area controllers share: the start-up that binds and initialises an area, and
// the dispatch of a tap on the row's action word.
#include <vector>

#include "data/query_manager.h"
#include "platform/game_object.h"
#include "platform/registry.h"
#include "platform/world.h"
#include "scene/abcdefg.h"
#include "scene/item_controller.h"
#include "scene/room_feedback.h"
#include "scene/screen_controller.h"
#include "scene/upwin_controller.h"

namespace {

// Two names A and B give [ "A", "B" ]. An empty list gives [ "" ], not empty brackets.
std::string joinedNames(const std::vector<std::string>& names) {
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) out += (i ? "\", \"" : "") + names[i];
    return "[ \"" + out + "\" ]";
}

}  // namespace

// The order matters: the rows come first because binding looks objects up by them, afterBinding
// reads the map the binding filled, and objInit comes last of these so that the scripts get their
// state in a bound area.
void AreaController::Start() {
    isCompleteStart = false;
    // Without a query manager the start-up still runs to its end, with whatever sourceStore held
    // before.
    if (auto* query = required(queryManager, "queryManager", section(), "Start"))
        sourceStore = query->GetObjectWithSection(section());
    attachActions(gameObject(), &sourceStore);
    // The container may be none; attachActions logs that and returns, so no check is needed here.
    attachActions(windowContainer(), &sourceStore, "w_");
    afterBinding();
    objInit();
    // The callback runs while isCompleteStart is still false, so code called from it must not wait
    // for the flag.
    if (onCompleteStart) onCompleteStart();
    isCompleteStart = true;
    afterStartUp();
}

void AreaController::action(const engine::PointerEvent* data) {
    if (auto* obj = tappedObject(data, section(), "action")) dispatch(obj, "action");
}

engine::GameObject* AreaController::redirect(const ObjectDataSource&) { return nullptr; }

// Here no spot takes an item: one tried on it is answered, and stays in the box.
void AreaController::useItem(engine::GameObject*, const std::string&) {
    // A tap with no item in focus passes without an answer.
    if (itemController && itemController->ItemFocusObj) room_feedback::nothingHappens(world());
}

void AreaController::dispatch(engine::GameObject* obj, const std::string& operation) {
    const ObjectDataSource* row = tappedRow(obj, section(), operation);
    if (!row) return;
    engine::GameObject* standIn = redirect(*row);
    if (!standIn) {
        dispatchWord(obj, *row, operation);
        return;
    }
    // Destroyed only once the tap is handled: a reference to it reads as none from then on.
    if (const auto* standInRow = tappedRow(standIn, section(), operation))
        dispatchWord(standIn, *standInRow, operation);
    world().destroy(standIn);
}

void AreaController::dispatchWord(engine::GameObject* obj, const ObjectDataSource& row, const std::string& operation) {
    const std::string& tag = section();
    const std::string& word = row.action_data;
    // Copied up front, because a gimmick may destroy its object and the window push after it still
    // needs the name.
    const std::string name = obj->name();
    // The words are compared exactly, including case. One that matches no branch does nothing
    // beyond the entries tappedRow has written.
    if (word.empty()) {
        log(tag, operation, "（例外）SQLite上の指定されたデーターにはactionがありませんでした。");
    } else if (word == "Win") {
        log(tag, operation, "（通常）UpWindowを開く");
        if (auto* stack = required(upwinController, "upwinController", tag, operation)) stack->push(name, "w_");
    } else if (word == "Get") {
        log(tag, operation, "（通常）アイテムゲット");
        engine::ObjList deleted;
        const auto scripts = obj->components();
        // When several scripts have the property, the last one wins; the lists are not merged.
        // With none, ItemGet receives an empty list.
        for (const auto& script : scripts)
            if (auto list = deleteObjectsOf(*script)) deleted = std::move(*list);
        if (auto* items = required(itemController, "itemController", tag, operation))
            items->ItemGet(obj, deleted, true);
    } else if (word == "Use") {
        log(tag, operation, "（通常）アイテムユーズ");
        useItem(obj, operation);
    } else if (word == "Gimmick") {
        log(tag, operation, "（通常）ギミックを実行");
        runGimmick(obj, tag, operation);
        // The window is pushed even when the gimmick is missing or has failed, since runGimmick
        // only logs that and returns nothing.
        if (opensWindowAfterGimmick())
            if (auto* stack = required(upwinController, "upwinController", tag, operation)) stack->push(name, "w_");
    } else if (word == "SwitchScreen") {
        switchScreenWithLogs(operation);
    }
}

void AreaController::logPages(const std::string& when, const std::string& operation) const {
    std::vector<std::string> on, off;
    // Settings without an object appear in neither list. The test is on the page's own flag, so a
    // page under an inactive parent can still count as on.
    if (screenController)
        for (const auto& setting : screenController->settings)
            if (auto* page = setting.obj.get()) (page->activeSelf() ? on : off).push_back(page->name());
    log(section(), operation, "（通常）" + when + " ON  => " + joinedNames(on));
    log(section(), operation, "（通常）" + when + " OFF => " + joinedNames(off));
}

// The pages are logged on both sides of the switch so that the two entries can be compared.
// Without a screen controller both show empty lists.
void AreaController::switchScreenWithLogs(const std::string& operation) {
    log(section(), operation, "（通常）スクリーンの切り替え");
    logPages("切り替え前", operation);
    if (auto* screens = required(screenController, "screenController", section(), operation)) screens->SwitchScreen();
    logPages("切り替え後", operation);
}

// ---------------------------------------------------------------- the indoor arrows

namespace {

// Indoors the strip wraps round, so F and G each keep only the arrow that leads back to E.
void showArrows(ScreenController& screens, bool left, bool right) {
    // Either button may be missing from the scene; the other is still set.
    if (auto* button = screens.LeftBtn.get()) button->setActive(left);
    if (auto* button = screens.RightBtn.get()) button->setActive(right);
}

}  // namespace

void F::OnShowScreen() {
    if (auto* screens = required(screenController, "screenController", section(), "OnShowScreen"))
        showArrows(*screens, true, false);
}

void G::OnShowScreen() {
    if (auto* screens = required(screenController, "screenController", section(), "OnShowScreen"))
        showArrows(*screens, false, true);
}

namespace {
// These areas add no start-up or dispatch of their own, so registering them is enough. The name
// also selects the rows and the window container, so it cannot be changed alone.
const engine::ClassRegistration<B> regB("B", "ABCDEFG");
const engine::ClassRegistration<C> regC("C", "ABCDEFG");
const engine::ClassRegistration<D> regD("D", "ABCDEFG");
const engine::ClassRegistration<F> regF("F", "ABCDEFG");
const engine::ClassRegistration<G> regG("G", "ABCDEFG");
}  // namespace

/*
 * Turns the rows of a section into tappable scene objects. The attach functions look for objects
 * named after rows and give each a pointer-down trigger; a tap runs the handler, which takes the
 * short input lock and then calls the concrete controller's action. The helpers at the end serve
 * that action: they check the event, find the row of the tapped object and run its script. The
 * functions share sourceStore, so it must be filled before binding, before objInit and before the
 * first tap. Missing objects, rows or scripts lead to a log entry or are skipped, and the work
 * goes on.
 */
#include "scene/abcdefg.h"

#include "data/query_manager.h"
#include "hints/hint_controller.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/ui/event_trigger.h"
#include "platform/ui/scroll_snap.h"
#include "scene/game_controller.h"
#include "scene/item_controller.h"
#include "scene/screen_controller.h"
#include "scene/upitem_controller.h"
#include "scene/upwin_controller.h"

namespace {

const char* const kNoParentOrSource = "（例外）引数'parent'が指定されていません。または'source'が指定されていません。";

// Removes one "w_" only, so "w_a_window_input_box" becomes "a_window_input_box" although "window_"
// holds a second "w_". A name without "w_" comes back unchanged.
std::string withoutFirstWindowPrefix(std::string name) {
    if (auto at = name.find("w_"); at != std::string::npos) name.erase(at, 2);
    return name;
}

}  // namespace

// ---------------------------------------------------------------- shared helpers

void ABCDEFG::log(const std::string& tag, const std::string& operation, const std::string& message) const {
    engine::Log::write(tag + "/" + operation + ": " + message);
}

// The result points into sourceStore, so it must not be kept across anything that refills or
// resizes that vector.
const ObjectDataSource* ABCDEFG::rowNamed(const std::string& name) const {
    for (const auto& row : sourceStore)
        if (row.name == name) return &row;
    return nullptr;
}

std::function<void(const engine::PointerEvent*)> ABCDEFG::handler() {
    // The trigger lives on another object, which may outlive this controller.
    auto self = refAs<ABCDEFG>();
    return [self](const engine::PointerEvent* data) {
        auto* controller = self.get();
        if (!controller) return;
        // A second tap in the instant after this one would land on whatever this tap brings
        // up (a window, a close-up); the short input lock keeps it from acting there.
        if (GameController* game = controller->gameController.get()) game->OnPointterEvent();
        controller->action(data);
    };
}

// The path follows the concrete class: for controller A it is "Hiddens/WinA" under UpWindow.
// Callers must be ready for none, either because UpWindow is not bound or because the path does
// not exist.
engine::GameObject* ABCDEFG::windowContainer() const {
    if (!UpWindow) return nullptr;
    return UpWindow->find("Hiddens/Win" + className());
}

// ---------------------------------------------------------------- binding

void ABCDEFG::attachTrigger(engine::GameObject* child, std::function<void(const engine::PointerEvent*)> action) {
    // A null child and a component that could not be added end in the same log entry, so callers
    // need not check the child first.
    auto* trigger = child ? child->addComponent<engine::EventTrigger>() : nullptr;
    if (!trigger) {
        log(TAG, "attachTrigger", "（例外）EventTriggerがアタッチされていません。");
        return;
    }
    // The event is handed on by address, so an action should use it during the call and not store
    // the pointer.
    trigger->addPointerDown([action](const engine::PointerEvent& e) {
        if (action) action(&e);
    });
    log(TAG, "attachTrigger", "（通常）オブジェクト（" + child->name() + "）にEventTriggerをアタッチしました。");
    // The first object bound under a name stays in the map; a later namesake still gets its
    // trigger but is not recorded. Since an area binds its own page before its windows, the object
    // on the page wins.
    objectStore.try_emplace(child->name(), child->ref());
}

// This overload binds the children without asking for a row, so a tap on a child that has none
// gets as far as the row lookup of the action and is logged there.
void ABCDEFG::attachActions(engine::GameObject* parent) {
    if (!parent) {
        log(TAG, "attachActions", "（例外）引数'parent'が指定されていません。");
        return;
    }
    const auto children = parent->children();
    for (const auto& child : children) attachTrigger(child.get(), handler());
}

// The walk goes over the rows, not the children: a row without an object is passed over silently,
// and a child without a row gets no trigger.
void ABCDEFG::attachActions(engine::GameObject* parent, const std::vector<ObjectDataSource>* sources) {
    if (!parent || !sources) {
        log(TAG, "attachActions", kNoParentOrSource);
        return;
    }
    for (const auto& row : *sources)
        if (auto* child = parent->findChild(row.name)) attachTrigger(child, handler());
}

// Tries every row inside the window, not just the row the window is named after, because a window
// can hold parts with rows of their own. A missing variant is normal, since callers try out all
// the names that might exist. Parent is used unchecked, so callers test it first.
void ABCDEFG::bindVariant(engine::GameObject* parent, const std::vector<ObjectDataSource>& sources,
                          const std::string& windowName, const std::string& loggedName, const std::string& operation) {
    auto* window = parent->findChild(windowName);
    if (!window) {
        log(TAG, operation,
            "（通常）親「" + parent->name() + "」の中に「" + loggedName +
                "」というオブジェクトは存在しませんでした。スルーします。");
        return;
    }
    for (const auto& row : sources)
        if (auto* child = window->findChild(row.name)) attachTrigger(child, handler());
}

void ABCDEFG::attachActions(engine::GameObject* parent, const std::vector<ObjectDataSource>* sources,
                            const std::string& winPrefix) {
    if (!parent || !sources) {
        log(TAG, "attachActions", kNoParentOrSource);
        return;
    }
    for (const auto& row : *sources) {
        const std::string name = winPrefix + row.name;
        // With the prefix "w_" a row "a_box" leads to "w_a_box", "w_a_box_open" and
        // "w_a_box_close". The log entry for a missing one carries the name without the suffix, so
        // the same entry can appear three times for one row.
        for (const auto& suffix : SUFIXLIST) bindVariant(parent, *sources, name + suffix, name, "attachActions");
    }
}

void ABCDEFG::attachActionsUpwin(engine::GameObject* parent, const std::vector<ObjectDataSource>* sources,
                                 const std::string& winPrefix) {
    if (!parent || !sources) {
        log(TAG, "attachActionsUpwin", kNoParentOrSource);
        return;
    }
    for (const auto& row : *sources) {
        const std::string name = winPrefix + row.name;
        // Here only names with a status are tried, such as "w_a_box_OPEN" or "w_a_box_NOT_OPEN",
        // never the bare "w_a_box". The full variant name goes into the log, so each missing one
        // can be told apart.
        for (const auto& status : STATUSLIST) {
            const std::string variant = name + "_" + status;
            bindVariant(parent, *sources, variant, variant, "attachActionsUpwin");
        }
    }
}

void ABCDEFG::attachActionsUpitem(engine::GameObject* parent, const std::vector<ObjectDataSource>* sources) {
    if (!parent || !sources) {
        log(TAG, "attachActionsUpitem", kNoParentOrSource);
        return;
    }
    for (const auto& row : sourceStore) {
        // Only objects that can be picked up have a close-up, so rows with another action word are
        // left out.
        if (row.action_data != "Get") continue;
        // A close-up may exist in a plain and an "_unlock" form, and the parts of both are bound.
        // Either one may be missing, hence the continue instead of a return.
        for (const std::string& name : {row.name, row.name + "_unlock"}) {
            auto* closeUp = parent->findChild(name);
            if (!closeUp) {
                log(TAG, "attachActionsUpitem",
                    "（例外・通常）「" + parent->name() + "」配下に「" + row.name +
                        "」というオブジェクトは存在しませんでした。");
                continue;
            }
            // The walk goes from the parts to the rows here, so a part is bound once however many
            // rows carry its name.
            const auto parts = closeUp->children();
            for (const auto& part : parts)
                if (rowNamed(part->name())) attachTrigger(part.get(), handler());
        }
    }
}

// ---------------------------------------------------------------- initial states

void ABCDEFG::objInit() {
    // An empty store is only logged. The walk below still runs, but no name finds a row and so no
    // Init is called.
    if (sourceStore.empty())
        log(TAG, "objInit", "（例外）「sourceStore」のデーターが取得できていない可能性があります。");
    if (auto* container = windowContainer()) recursion(container);
    else log(TAG, "objInit", "（例外）「UpWindow/Hiddens/Win" + className() + "」が取得できませんでした。");
}

// Goes depth first and calls Init on an object before its children. An object without a row is not
// initialised itself, but its children are still visited, so plain grouping objects can sit
// between a window and its parts.
void ABCDEFG::recursion(engine::GameObject* parent) {
    if (!parent) return;
    const auto children = parent->children();  // an Init may move objects around
    for (const auto& child : children) {
        if (const auto* row = rowNamed(withoutFirstWindowPrefix(child->name()))) {
            const auto scripts = child->components();
            for (const auto& script : scripts) {
                // The Init of one script may destroy another in the list taken above, so each is
                // checked again just before its turn.
                if (script->isDestroyed() || !engine::hasMethod(*script, "Init")) continue;
                log(TAG, "recursion", "（通常）「" + child->name() + "」にInitが存在します。");
                // A failed Init is logged with its error and the walk goes on, so one broken
                // object does not leave the rest without their state.
                auto result = engine::callMethod(*script, "Init", {std::string(row->stat)});
                if (!result.ok)
                    log(TAG, "recursion",
                        "（例外）「" + child->name() + "」Initを実行できませんでした。e => " + result.error);
            }
        }
        // The children are counted after Init has run, so objects it added or removed are taken as
        // they now stand.
        if (child->childCount() > 0) recursion(child.get());
    }
}

// ---------------------------------------------------------------- companions

std::vector<engine::GameObject*> ABCDEFG::searchDependencies(engine::GameObject* obj) {
    // The list starts with the object itself, so it is never empty. As OBJCHECK also holds the
    // empty suffix, the search can find the same object again, and callers must cope with
    // duplicates.
    std::vector<engine::GameObject*> found{obj};
    searchRoutine(obj, gameObject(), &found, className());
    const std::string containerPath = "Hiddens/Win" + className();
    if (auto* container = windowContainer()) {
        const auto windows = container->children();
        for (const auto& window : windows)
            searchRoutine(obj, window.get(), &found, containerPath + "/" + window->name());
    } else {
        log(TAG, "searchDependencies", "（例外）「" + containerPath + "」が取得できませんでした。");
    }
    std::string names;
    // The first entry is the argument as it came in and may be null, hence the check before its
    // name is read.
    for (auto* o : found) names += (names.empty() ? "" : ", ") + (o ? o->name() : std::string());
    log(TAG, "searchDependencies", "（通常）「" + names + "」");
    return found;
}

void ABCDEFG::searchRoutine(engine::GameObject* obj, engine::GameObject* parent,
                            std::vector<engine::GameObject*>* result, const std::string& section) {
    if (!obj || !parent || !result) {
        log(TAG, "searchRoutine", "（例外）引数:「obj」、「parent」、「result」のどれかがNULLです。");
        return;
    }
    // For an object "a_box" this looks under parent for "a_box" and then "a_box_obj". The section
    // text serves the log entries only and has no part in the search.
    for (const auto& suffix : OBJCHECK) {
        const std::string name = obj->name() + suffix;
        if (auto* companion = parent->findChild(name)) {
            log(TAG, "searchRoutine", "（通常）「" + section + "/" + name + "」が見つかりました。");
            result->push_back(companion);
        } else {
            log(TAG, "searchRoutine",
                "（例外・通常）「" + section + "/" + name + "」というオブジェクトは見つからなかったのでスルーします。");
        }
    }
}

// Does nothing, and logs nothing, when the screen or its scroll component is missing.
void ABCDEFG::switchAround(bool around) {
    if (!Screen) return;
    if (auto* snap = Screen->getComponent<engine::ScrollSnap>()) snap->wrapAround = around;
}

// ---------------------------------------------------------------- tap dispatch helpers

void ABCDEFG::action(const engine::PointerEvent*) {}

engine::GameObject* ABCDEFG::tappedObject(const engine::PointerEvent* data, const std::string& tag,
                                          const std::string& operation) const {
    if (!data) {
        log(tag, operation, "（例外）'PointerEventData'がNULLです。");
        return nullptr;
    }
    if (!data->pointerPress) {
        log(tag, operation, "（例外）'PointerEventData'にオブジェクトが存在しませんでした。");
        return nullptr;
    }
    return data->pointerPress;
}

const ObjectDataSource* ABCDEFG::tappedRow(engine::GameObject* obj, const std::string& tag,
                                           const std::string& operation) const {
    // The object is used without a check, so it has to come from tappedObject or another tested
    // source.
    const auto* row = rowNamed(obj->name());
    log(tag, operation, "（通常）オブジェクトがタップされました。オブジェクト名「" + obj->name() + "」");
    if (!row) {
        log(tag, operation, "（例外）タッチされたオブジェクトはDBの中に存在しませんでした。");
        return nullptr;
    }
    log(tag, operation,
        "（通常）オブジェクト名「" + obj->name() + "」のaction_dataは「" + row->action_data + "」です。");
    return row;
}

std::optional<engine::ObjList> ABCDEFG::deleteObjectsOf(engine::Component& script) {
    if (!engine::hasProperty(script, "DeleteObjects")) return std::nullopt;
    auto value = engine::getProperty(script, "DeleteObjects");
    // The empty list below differs from nullopt for the "Get" branch of the areas: an empty list
    // replaces one found on an earlier script, while nullopt leaves that one in place.
    if (const auto* list = std::get_if<engine::ObjList>(&value.value); value.ok && list) return *list;
    return engine::ObjList{};
}

void ABCDEFG::runGimmick(engine::GameObject* obj, const std::string& tag, const std::string& operation) const {
    // The script is found by a class name equal to the object's name, so renaming just one of the
    // two stops the gimmick, with nothing but a log entry to show for it.
    auto* script = obj->getComponentByClassName(obj->name());
    if (!script) {
        log(tag, operation, "（例外）objectname=" + obj->name() + "と一致したComponentがアタッチされていません。");
        return;
    }
    if (!engine::hasMethod(*script, "Gimmick")) {
        log(tag, operation, "（例外）GetMethod(Gimmick)できませんでした。");
        return;
    }
    auto result = engine::callMethod(*script, "Gimmick");
    if (!result.ok) log(tag, operation, "（例外）Gimmickを実行できませんでした。e => " + result.error);
}

namespace {
// The area controllers name "ABCDEFG" as their base when they register, so this string has to
// match theirs.
const engine::ClassRegistration<ABCDEFG> reg("ABCDEFG", "Component", [](auto& c) {
    c.inject("gameController", &ABCDEFG::gameController);
    c.inject("itemController", &ABCDEFG::itemController);
    c.inject("hintController", &ABCDEFG::hintController);
    c.inject("upwinController", &ABCDEFG::upwinController);
    c.inject("upitemController", &ABCDEFG::upitemController);
    c.inject("screenController", &ABCDEFG::screenController);
    c.inject("Screen", &ABCDEFG::Screen);
    c.inject("UpWindow", &ABCDEFG::UpWindow);
    c.inject("UpItem", &ABCDEFG::UpItem);
    c.inject("queryManager", &ABCDEFG::queryManager, "QueryManager");
    c.field("isCompleteStart", &ABCDEFG::isCompleteStart);
});
}  // namespace

#include "scene/upwin_controller.h"

#include <algorithm>
#include <memory>

#include "data/main_controller.h"
#include "flow/bloker.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/ui/button.h"
#include "scene/abcdefg.h"
#include "scene/game_controller.h"
#include "scene/room_feedback.h"
#include "scene/screen_controller.h"

namespace {

void log(const std::string& operation, const std::string& message) {
    engine::Log::write(std::string(UpwinController::TAG) + "/" + operation + ": " + message);
}

std::string nameOf(const engine::GameObject* obj) { return obj ? obj->name() : std::string(); }

}  // namespace

// ---------------------------------------------------------------- start-up

void UpwinController::Start() {
    windowOK = false;
    if (auto* layer = UpWindow.get()) {
        const auto children = layer->children();
        for (const auto& child : children) attachMember(child.get());
    } else {
        log("Start", "（例外）'UpWindow'がNULLです。");
    }
    if (auto* hiddens = Hiddens.get()) {
        const auto children = hiddens->children();
        for (const auto& child : children) attachMember(child.get());
    } else {
        log("Start", "（例外）'Hiddens'がNULLです。");
    }
    // A screen named before the containers were known gets its windows now.
    if (!currentScreen.empty()) nameShownSoon();
    if (auto* back = Back.get()) {
        if (auto* button = back->getComponent<engine::Button>()) {
            auto self = refAs<UpwinController>();
            button->addListener([self, &world = world()] {
                if (auto* me = self.get()) me->pop();
                MainController::PlaySE_UI_btn(world);
            });
        } else {
            log("Start", "（例外）'BackButton'にAddListenerできませんでした。");
        }
    } else {
        log("Start", "（例外）'Back'がNULLです。");
    }
    if (auto* layer = UpWindow.get()) layer->setActive(false);
    windowOK = true;

    // Only what was queued before this point runs; later entries wait in the new map for good.
    auto queued = std::move(ActionQueue);
    ActionQueue = {};
    for (auto& [key, callback] : queued)
        if (callback) callback();
}

void UpwinController::attachMember(engine::GameObject* obj) {
    if (obj && engine::hasProperty(*this, obj->name()) && engine::setProperty(*this, obj->name(), obj->ref()).ok)
        return;
    log("attachMember", "（例外）指定のメンバー変数が存在しませんでした。");
}

void UpwinController::AddActionQueue(const std::string& key, std::function<void()> onComplete) {
    ActionQueue.try_emplace(key, std::move(onComplete));
}

// ---------------------------------------------------------------- push and pop

void UpwinController::push(const std::string& objectname) { push(objectname, "", false, "", ""); }

void UpwinController::push(const std::string& objectname, const std::string& prefix) {
    push(objectname, prefix, false, "", "");
}

void UpwinController::push(const std::string& objectname, const std::string& prefix, bool item) {
    push(objectname, prefix, item, "", "");
}

void UpwinController::push(const std::string& objectname, const std::string& prefix, bool item,
                           const std::string& sufix) {
    push(objectname, prefix, item, sufix, "");
}

void UpwinController::push(const std::string& objectname, const std::string& prefix, bool item,
                           const std::string& sufix, const std::string& screen) {
    if (item) {
        log("push", "（通常）UpItem上でさらにUpWindowを開きます。");
        log("push", "（通常）UpItemのほうが、UpWindowより前面にあるので、順序の入れ替えが必要です。");
        dropShow();
        TEMPORARY_LIFO = LIFO;
        LIFO.clear();
        if (!screen.empty()) {
            TEMPORARY_SCREEN = currentScreen;
            hasTemporaryScreen = true;
            currentScreen = screen;
        }
        openedOverItem = true;
        hierarchy(UpWindow.get(), UpItem.get());
    }
    const std::string name = prefix + objectname + sufix;
    const Reports r = pushReports();
    task(&name, r.onBegin, r.onComplete, r.onFailed);
}

void UpwinController::pop() {
    const Reports r = popReports();
    task(nullptr, r.onBegin, r.onComplete, r.onFailed);
    if (!LIFO.empty()) return;
    const bool overItem = openedOverItem || hasTemporaryScreen;
    openedOverItem = false;
    if (hasTemporaryScreen) {
        currentScreen = TEMPORARY_SCREEN;
        TEMPORARY_SCREEN.clear();
        hasTemporaryScreen = false;
    }
    if (TEMPORARY_LIFO.empty()) {
        if (overItem) hierarchy(UpItem.get(), UpWindow.get());
        return;
    }
    // The stack that was open under the close-up comes back, with its top window.
    LIFO = TEMPORARY_LIFO;
    TEMPORARY_LIFO.clear();
    hierarchy(UpItem.get(), UpWindow.get());
    setShow();
    if (auto* layer = UpWindow.get()) layer->setActive(true);
}

UpwinController::Reports UpwinController::pushReports() const {
    UpwinDelegate* d = upwinDelegate;
    if (!d) return {};
    return {[d](UpwinController* c) { d->OnBeginPush(c); }, [d](UpwinController* c) { d->OnCompletePush(c); },
            [d](UpwinController* c) { d->OnFailedPush(c); }};
}

UpwinController::Reports UpwinController::popReports() const {
    UpwinDelegate* d = upwinDelegate;
    if (!d) return {};
    return {[d](UpwinController* c) { d->OnBeginPop(c); }, [d](UpwinController* c) { d->OnCompletePop(c); },
            [d](UpwinController* c) { d->OnFailedPop(c); }};
}

void UpwinController::task(const std::string* objectname, OnCompleteDelegate onBegin, OnCompleteDelegate onComplete,
                           OnCompleteDelegate onFailed) {
    auto failed = [&] {
        if (onFailed) onFailed(this);
    };
    if (gameController && gameController->bloker) gameController->bloker->BlokerShow();
    if (onBegin) onBegin(this);
    log("task", "（通常）UpWindowを切り替えます。");

    if (objectname) {
        if (objectname->empty()) {
            log("task", "（例外・通常）'objectname'が空文字です。UpWindowの開始。");
            return failed();
        }
        if (std::find(LIFO.begin(), LIFO.end(), *objectname) != LIFO.end()) {
            log("task", "（例外）スタック上に既に値が存在します。（重複）");
            return failed();
        }
    }
    if (!Show) {
        log("task", "（例外）'Show'がNULLです。");
        return failed();
    }
    const std::string member = "Win" + currentScreen;
    if (!engine::hasProperty(*this, member)) {
        log("task", "（例外）指定したメンバー変数'" + member + "'がクラスに存在しません。");
        return failed();
    }
    engine::GameObject* window = container(currentScreen);
    if (!window) {
        log("task", "（例外）'window'がNULLです。");
        return failed();
    }

    attach(Show.get(), window, nullptr, false);
    sort(window);
    if (auto* layer = UpWindow.get()) layer->setActive(true);

    if (objectname) {
        log("task", "（通常）次に表示させるオブジェクト名(" + *objectname + ")をスタックに追加します。");
        LIFO.push_back(*objectname);
    } else {
        log("task", "（通常）前に表示させていたオブジェクト名(" + (LIFO.empty() ? std::string() : LIFO.back()) +
                        ")をスタックから削除します。");
        if (!LIFO.empty()) LIFO.pop_back();
    }
    log("task", "（通常）スタック(LIFO)変更後 => [ \"" + joinedLIFO() + "\" ]");

    log("task", "（通常）ABCDEFG共通クラスのStart()が完了しているかチェックします。");
    ABCDEFG* area = nullptr;
    if (screenController) {
        for (const auto& setting : screenController->settings) {
            if (setting.name != currentScreen) continue;
            if (auto* page = setting.obj.get()) area = page->getComponent<ABCDEFG>();
            break;
        }
    }
    if (!area) {
        log("task", "（例外）ABCDEFG抽象クラスを所持するオブジェクトではありませんでした。");
        return failed();
    }

    auto self = refAs<UpwinController>();
    std::function<void()> finish = [self, onComplete] {
        auto* me = self.get();
        if (!me) return;
        if (auto* layer = me->UpWindow.get()) layer->setActive(false);
        if (onComplete) onComplete(me);
    };
    // Only a window that has just been opened is announced; one coming back after a pop is not.
    const std::string opened = objectname ? *objectname : std::string();
    if (area->isCompleteStart) {
        log("task", "（通常）ABCDEFG共通クラスのStart()が完了しています。UpWindowのアタッチを開始します。");
        attach(window, Show.get(), finish, true);
        announceOpened(opened);
    } else {
        log("task",
            "（通常）ABCDEFG共通クラスのStart()が完了していません。Start()が完了してからUpWindowをアタッチします。");
        area->onCompleteStart = [self, windowRef = window->ref(), finish, opened] {
            if (auto* me = self.get()) {
                me->attach(windowRef.get(), me->Show.get(), finish, true);
                me->announceOpened(opened);
            }
        };
    }
}

// ---------------------------------------------------------------- moving windows

void UpwinController::attach(engine::GameObject* src, engine::GameObject* dst, std::function<void()> action,
                             bool doMethod) {
    const std::string* name = LIFO.empty() ? nullptr : &LIFO.back();
    engine::GameObject* target = content(src, name);
    if (name)
        log("attach",
            "（通常）「" + nameOf(src) + "」配下にある" + *name + "を「" + nameOf(dst) + "」配下へ移します。");
    else log("attach", "（通常）スタック管理配列「LIFO」は空です。");

    if (target && dst) {
        target->setParent(dst);
        setStretch(target);
        if (doMethod) {
            execMethod(target, "getConditions", {});
            execMethod(target, "execAnimation", {});
        }
        return;
    }
    if (name) {
        const std::string missing = *name;  // `name` points into the stack that changes below
        log("attach",
            "（例外）" + nameOf(src) + "に" + missing + "が存在しません。スタックから削除して処理を終了します。");
        if (std::find(LIFO.begin(), LIFO.end(), missing) != LIFO.end()) {
            removeFromLIFO(missing);
            log("attach", "（例外）スタック(LIFO)変更後 => [ \"" + joinedLIFO() + "\" ]");
        }
    }
    if (action) action();
}

void UpwinController::announceOpened(const std::string& name) {
    if (name.empty() || !Show) return;
    if (engine::GameObject* window = Show->findChild(name)) room_feedback::windowOpened(world(), window);
}

engine::GameObject* UpwinController::content(engine::GameObject* parent, const std::string* objectname) {
    if (!objectname) {
        log("content", "（例外・通常）objectnameがNULLです。");
        return nullptr;
    }
    return parent ? parent->findChild(*objectname) : nullptr;
}

void UpwinController::hierarchy(engine::GameObject* front, engine::GameObject* back) {
    if (!front || !back) {
        log("hierarchy", "（例外）「front」、または「back」がNULLです。");
        return;
    }
    if (front->parent() != back->parent()) {
        log("hierarchy", "（例外）指定した二つのオブジェクトが同じ階層にいません。");
        return;
    }
    if (front->siblingIndex() < back->siblingIndex()) {
        log("hierarchy", "（通常）「" + front->name() + "」を「" + back->name() + "」より前面にもってきます。");
        front->setSiblingIndex(back->siblingIndex());
    } else {
        log("hierarchy", "（例外・通常）既に「" + front->name() + "」が「" + back->name() + "」より前面にあります。");
    }
}

void UpwinController::sort(engine::GameObject* window) {
    if (!window) return;
    std::vector<engine::GameObject*> ordered;
    for (const auto& child : window->children()) ordered.push_back(child.get());
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const engine::GameObject* a, const engine::GameObject* b) { return a->name() < b->name(); });
    for (auto* child : ordered) child->setAsLastSibling();
}

void UpwinController::setShow() {
    if (!Show) return;
    if (auto* window = container(currentScreen)) attach(window, Show.get(), nullptr, false);
}

void UpwinController::dropShow() {
    if (!Show) return;
    if (auto* window = container(currentScreen)) attach(Show.get(), window, nullptr, false);
}

void UpwinController::setCurrentScreen(const std::string& screen) {
    dropShow();
    currentScreen = screen;
    nameShownSoon();
}

// What the next tap may show: a slide to a page beside this one, the commoner, or one of the
// windows this screen opens.
void UpwinController::nameShownSoon() {
    std::vector<engine::GameObject*> soon;
    if (auto* screens = screenController.get()) soon = screens->pagesBeside();
    soon.push_back(container(currentScreen));
    world().showSoon(soon);
}

void UpwinController::setStretch(engine::GameObject* obj) {
    if (obj) obj->stretchToFill();
}

void UpwinController::execMethod(engine::GameObject* target, const std::string& methodName,
                                 const engine::Args& argments) {
    if (!target) return;
    const auto scripts = target->components();
    for (const auto& script : scripts) {
        // A failing window script must not keep the others from their turn; its error is dropped.
        if (!script->isDestroyed() && engine::hasMethod(*script, methodName))
            (void)engine::callMethod(*script, methodName, argments);
    }
}

engine::GameObject* UpwinController::container(const std::string& area) const {
    auto& self = const_cast<UpwinController&>(*this);
    auto value = engine::getProperty(self, "Win" + area);
    if (!value.ok) return nullptr;
    const auto* ref = std::get_if<engine::ObjRef>(&value.value);
    return ref ? ref->get() : nullptr;
}

void UpwinController::removeFromLIFO(const std::string& name) {
    if (auto it = std::find(LIFO.begin(), LIFO.end(), name); it != LIFO.end()) LIFO.erase(it);
}

std::string UpwinController::joinedLIFO() const {
    std::string out;
    for (size_t i = 0; i < LIFO.size(); ++i) out += (i ? "\", \"" : "") + LIFO[i];
    return out;
}

namespace {
const engine::ClassRegistration<UpwinController> reg("UpwinController", "Component", [](auto& c) {
    c.inject("screenController", &UpwinController::screenController);
    c.inject("UpWindow", &UpwinController::UpWindow);
    c.inject("UpItem", &UpwinController::UpItem);
    c.inject("gameController", &UpwinController::gameController);
    c.field("Show", &UpwinController::Show);
    c.field("Hiddens", &UpwinController::Hiddens);
    c.field("Back", &UpwinController::Back);
    c.field("WinA", &UpwinController::WinA);
    c.field("WinB", &UpwinController::WinB);
    c.field("WinC", &UpwinController::WinC);
    c.field("WinD", &UpwinController::WinD);
    c.field("WinE", &UpwinController::WinE);
    c.field("WinF", &UpwinController::WinF);
    c.field("WinG", &UpwinController::WinG);
    c.method("pop", &UpwinController::pop);
    c.method("setCurrentScreen", &UpwinController::setCurrentScreen);
    c.method("push", static_cast<void (UpwinController::*)(const std::string&)>(&UpwinController::push));
});
}  // namespace

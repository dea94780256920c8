#include "scene/upitem_controller.h"

#include "data/main_controller.h"
#include "data/query_manager.h"
#include "flow/bloker.h"
#include "platform/game_object.h"
#include "platform/registry.h"
#include "platform/ui/button.h"
#include "scene/game_controller.h"
#include "scene/item_controller.h"
#include "scene/screen_controller.h"
#include "scene/upwin_controller.h"

// ---------------------------------------------------------------- start-up

void UpitemController::Start() {
    // Every row, whatever its section: the items and the parts of their close-ups are among them.
    if (auto* query = required(queryManager, "queryManager", TAG, "Start")) sourceStore = query->GetObjectWithNone();
    if (auto* layer = UpItem.get()) {
        const auto children = layer->children();
        for (const auto& child : children)
            if (engine::hasProperty(*this, child->name())) engine::setProperty(*this, child->name(), child->ref());
    }
    if (auto* button = Close ? Close->getComponent<engine::Button>() : nullptr) {
        auto self = refAs<UpitemController>();
        button->addListener([self, &world = world()] {
            if (auto* me = self.get()) me->close();
            MainController::PlaySE_UI_btn(world);
        });
    }
    if (Hiddens) attachActionsUpitem(Hiddens.get(), &sourceStore);
    if (auto* layer = UpItem.get()) layer->setActive(false);
    objInit();
}

void UpitemController::objInit() {
    if (sourceStore.empty())
        log(TAG, "objInit", "（例外）「sourceStore」のデーターが取得できていない可能性があります。");
    if (auto* closeUps = UpItem ? UpItem->findChild("Hiddens") : nullptr) recursion(closeUps);
    else log(TAG, "objInit", "（例外）「UpItem/Hiddens」が取得できませんでした。");
}

// ---------------------------------------------------------------- showing a close-up

void UpitemController::open(const std::string* objectName) {
    if (!objectName) {
        log(TAG, "open", "（例外）オブジェクト名がNULLです。");
        return;
    }
    if (*objectName == currentObjectName) {
        log(TAG, "open", "（例外）このアイテム名はすでにopenしています。");
        return;
    }
    if (!Hiddens) {
        log(TAG, "open", "（例外）HiddensがNULLです。");
        return;
    }
    if (!Show) {
        log(TAG, "open", "（例外）ShowがNULLです。");
        return;
    }
    if (gameController && gameController->bloker) gameController->bloker->BlokerShow();
    close();
    currentObjectName = *objectName;
    do1(Hiddens.get(), Show.get(), nullptr, nullptr, nullptr);
    // Also when the object is missing: the player still gets the layer and its close button.
    if (auto* layer = UpItem.get()) layer->setActive(true);
}

void UpitemController::close() {
    if (auto* layer = UpItem.get()) layer->setActive(false);
    do1(Show.get(), Hiddens.get(), nullptr, nullptr, nullptr);
    currentObjectName.clear();
}

void UpitemController::do1(engine::GameObject* src, engine::GameObject* dst, Callback onBegin, Callback onComplete,
                           Callback onFailed) {
    if (onBegin) onBegin(this, currentObjectName);
    auto failed = [&] {
        if (onFailed) onFailed(this, currentObjectName);
    };
    if (!src || !dst) {
        log(TAG, "do1", "（例外）「src」, または「dst」がNULLです。");
        return failed();
    }
    if (currentObjectName.empty()) {
        log(TAG, "do1", "（例外・通常）currentObjectNameはNULLまたは空文字なのでスルーします。");
        return failed();
    }
    engine::GameObject* obj = content(src, currentObjectName);
    log(TAG, "do1",
        "（通常）遷移元「" + src->name() + "」からオブジェクト「" + currentObjectName + "」を遷移先「" + dst->name() +
            "」へ移します。");
    if (!obj) {
        log(TAG, "do1",
            "（例外）遷移元「" + src->name() + "」に指定のオブジェクト「" + currentObjectName + "」が存在しません。");
        return failed();
    }
    obj->setParent(dst);
    setStretch(obj);
    if (onComplete) onComplete(this, currentObjectName);
}

engine::GameObject* UpitemController::content(engine::GameObject* parent, const std::string& objectName) {
    return parent ? parent->findChild(objectName) : nullptr;
}

void UpitemController::rename(const std::string& src, const std::string& dst) {
    if (!Hiddens) return;
    engine::GameObject* from = Hiddens->findChild(src);
    engine::GameObject* to = Hiddens->findChild(dst);
    if (!from || !to) return;
    to->setName(dst + "_backup");
    from->setName(dst);
}

void UpitemController::setStretch(engine::GameObject* obj) {
    if (obj) obj->stretchToFill();
}

// ---------------------------------------------------------------- tap dispatch

void UpitemController::action(const engine::PointerEvent* data) {
    engine::GameObject* obj = tappedObject(data, TAG, "action");
    if (!obj) return;
    const ObjectDataSource* row = tappedRow(obj, TAG, "action");
    if (!row) return;
    const std::string& word = row->action_data;
    if (word.empty()) {
        log(TAG, "action", "（例外）SQLite上の指定されたデーターにはactionがありませんでした。");
        return;
    }
    const std::string name = obj->name();
    if (word == "Win") {
        log(TAG, "action", "（通常）UpWindowを開く");
        // The window opens above the close-up, which comes back in front when it closes.
        if (auto* stack = required(upwinController, "upwinController", TAG, "action")) stack->push(name, "w_", true);
    } else if (word == "Get") {
        log(TAG, "action", "（通常）アイテムゲット");
        engine::ObjList toDelete;
        const auto scripts = obj->components();
        for (const auto& script : scripts) {
            if (script->isDestroyed()) continue;
            if (auto list = deleteObjectsOf(*script)) toDelete = *list;
            if (!engine::hasMethod(*script, "OptionalTask")) continue;
            if (auto result = engine::callMethod(*script, "OptionalTask"); !result.ok)
                log(TAG, "action", "（例外）OptionalTaskを実行できませんでした。e => " + result.error);
        }
        if (auto* items = required(itemController, "itemController", TAG, "action"))
            items->ItemGet(obj, toDelete, true);
    } else if (word == "Use") {
        log(TAG, "action", "（通常）アイテムユーズ");
    } else if (word == "Gimmick") {
        log(TAG, "action", "（通常）ギミックを実行");
        runGimmick(obj, TAG, "action");
    } else if (word == "SwitchScreen") {
        if (auto* screens = required(screenController, "screenController", TAG, "action")) screens->SwitchScreen();
    }
}

namespace {
const engine::ClassRegistration<UpitemController> reg("UpitemController", "ABCDEFG", [](auto& c) {
    c.field("Show", &UpitemController::Show);
    c.field("Hiddens", &UpitemController::Hiddens);
    c.field("Close", &UpitemController::Close);
    c.method("open", static_cast<void (UpitemController::*)(const std::string&)>(&UpitemController::open));
    c.method("close", &UpitemController::close);
    c.method("rename", &UpitemController::rename);
});
}  // namespace

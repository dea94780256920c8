// The common base of the seven area controllers and of the item close-up controller: reads
// the rows of its section, binds a pointer-down trigger to every object that has a row, and
// gives every object script in its zoom windows its stored stat word through `Init`.
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "data/records.h"
#include "platform/component.h"
#include "platform/ref.h"
#include "platform/value.h"

class GameController;
class ItemController;
class HintController;
class UpwinController;
class UpitemController;
class ScreenController;
class QueryManager;
namespace engine {
struct PointerEvent;
}

using OnCompleteStart = std::function<void()>;

class ABCDEFG : public engine::Component {
public:
    static constexpr const char* TAG = "ABCDEFG";
    engine::Ref<GameController> gameController;
    engine::Ref<ItemController> itemController;
    engine::Ref<HintController> hintController;
    engine::Ref<UpwinController> upwinController;
    engine::Ref<UpitemController> upitemController;
    engine::Ref<ScreenController> screenController;
    engine::ObjRef Screen, UpWindow, UpItem;
    engine::Ref<QueryManager> queryManager;
    std::vector<ObjectDataSource> sourceStore;
    std::map<std::string, engine::ObjRef> objectStore;
    bool isCompleteStart = false;
    OnCompleteStart onCompleteStart;
    const std::vector<std::string> STATUSLIST{"OPEN", "AVAILABLE", "NOT_OPEN", "NOT_AVAILABLE"};
    const std::vector<std::string> OBJCHECK{"", "_obj"};
    const std::vector<std::string> SUFIXLIST{"", "_open", "_close"};

    virtual void OnShowScreen() = 0;
    virtual void action(const engine::PointerEvent* data);
    virtual void objInit();

    void attachTrigger(engine::GameObject* child, std::function<void(const engine::PointerEvent*)> action);
    void attachActions(engine::GameObject* parent);
    void attachActions(engine::GameObject* parent, const std::vector<ObjectDataSource>* sources);
    void attachActions(engine::GameObject* parent, const std::vector<ObjectDataSource>* sources,
                       const std::string& winPrefix);
    void attachActionsUpwin(engine::GameObject* parent, const std::vector<ObjectDataSource>* sources,
                            const std::string& winPrefix);
    void attachActionsUpitem(engine::GameObject* parent, const std::vector<ObjectDataSource>* sources);
    std::vector<engine::GameObject*> searchDependencies(engine::GameObject* obj);
    void searchRoutine(engine::GameObject* obj, engine::GameObject* parent, std::vector<engine::GameObject*>* result,
                       const std::string& section);
    void recursion(engine::GameObject* parent);
    void switchAround(bool around);

protected:
    // The log entry tag + "/" + operation + ": " + message (the message starts with its marker).
    void log(const std::string& tag, const std::string& operation, const std::string& message) const;
    // The first row of this controller with that name; none when there is no such row.
    const ObjectDataSource* rowNamed(const std::string& name) const;
    // The bound handler: the concrete controller's own action, as long as the controller lives.
    std::function<void(const engine::PointerEvent*)> handler();

    // Tap dispatch, shared by the areas and the item close-up.
    // The object that received the tap; none (and the entry) for a missing event or object.
    engine::GameObject* tappedObject(const engine::PointerEvent* data, const std::string& tag,
                                     const std::string& operation) const;
    // Logs the tap and the row's action word; none (and the entry) when the name has no row.
    const ObjectDataSource* tappedRow(engine::GameObject* obj, const std::string& tag,
                                      const std::string& operation) const;
    // A script's `DeleteObjects`: nullopt when it has no such property; an empty list when the
    // value is not a list of scene objects.
    static std::optional<engine::ObjList> deleteObjectsOf(engine::Component& script);
    // Runs `Gimmick` on the script named like the object, logging what is missing.
    void runGimmick(engine::GameObject* obj, const std::string& tag, const std::string& operation) const;
    // A binding the operation cannot go without; none (and the entry) when the scene lacks it.
    template <class T>
    T* required(const engine::Ref<T>& binding, const char* name, const std::string& tag,
                const std::string& operation) const {
        if (T* bound = binding.get()) return bound;
        log(tag, operation, std::string("（例外）'") + name + "'がNULLです。");
        return nullptr;
    }
    // "Hiddens/Win" + class name under the window layer, or none.
    engine::GameObject* windowContainer() const;

private:
    // Binds the row-named children of the variant `windowName` of `parent`; logs `loggedName`
    // when the variant does not exist.
    void bindVariant(engine::GameObject* parent, const std::vector<ObjectDataSource>& sources,
                     const std::string& windowName, const std::string& loggedName, const std::string& operation);
};

// The seven area controllers, named after their areas. The class name is the area letter,
// the section of the rows and the log tag at once.
class AreaController : public ABCDEFG {
public:
    void Start() override;
    void action(const engine::PointerEvent* data) override;
    void OnShowScreen() override {}

protected:
    const std::string& section() const { return className(); }
    // The dispatch of a tapped object on its row's action word, logged under `operation`.
    void dispatch(engine::GameObject* obj, const std::string& operation);
    void switchScreenWithLogs(const std::string& operation);

    // Between the binding and the `Init` walk of the start-up.
    virtual void afterBinding() {}
    // After the start-up flag is set.
    virtual void afterStartUp() {}
    // An object that takes the place of the tapped one, or none; it is destroyed after the tap.
    virtual engine::GameObject* redirect(const ObjectDataSource& row);
    // The "Use" word after its log entry.
    virtual void useItem(engine::GameObject* obj, const std::string& operation);
    // Areas E, F and G also open "w_" + name after a "Gimmick".
    virtual bool opensWindowAfterGimmick() const { return false; }

private:
    // The action word of the row of a tapped object.
    void dispatchWord(engine::GameObject* obj, const ObjectDataSource& row, const std::string& operation);
    // The names of the screen pages whose own flag is on, then off, around a group switch.
    void logPages(const std::string& when, const std::string& operation) const;
};

class A : public AreaController {
public:
    static constexpr const char* TAG = "A";
    std::map<std::string, std::map<std::string, bool>> itemUseStore;
    void action(const engine::PointerEvent* data) override;
    void actionTask(engine::GameObject* obj);
    void w_a_parasol_box_gimic();

protected:
    void afterBinding() override;
    engine::GameObject* redirect(const ObjectDataSource& row) override;
    void useItem(engine::GameObject* obj, const std::string& operation) override;
};

class B : public AreaController {
public:
    static constexpr const char* TAG = "B";
};
class C : public AreaController {
public:
    static constexpr const char* TAG = "C";
};
class D : public AreaController {
public:
    static constexpr const char* TAG = "D";
};
class E : public AreaController {
public:
    static constexpr const char* TAG = "E";
    void Update() override;
    // The "exit" button: back to the outdoor group.
    void exitClick();

protected:
    void afterStartUp() override;
    bool opensWindowAfterGimmick() const override { return true; }
};
class F : public AreaController {
public:
    static constexpr const char* TAG = "F";
    void OnShowScreen() override;

protected:
    bool opensWindowAfterGimmick() const override { return true; }
};
class G : public AreaController {
public:
    static constexpr const char* TAG = "G";
    void OnShowScreen() override;

protected:
    bool opensWindowAfterGimmick() const override { return true; }
};

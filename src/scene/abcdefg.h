// The common base of the seven area controllers and of the item close-up controller: reads
// the rows of its section, binds a pointer-down trigger to every object that has a row, and
// gives every object script in its zoom windows its stored stat word through `Init`.
#pragma once
#include <functional>
#include <map>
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
    // The log entry "ABCDEFG/" + operation + ": " + message (and the like for subclasses).
    void log(const std::string& tag, const std::string& operation, const std::string& message) const;
    // The rows of this controller with a given name; none when there is no such row.
    const ObjectDataSource* rowNamed(const std::string& name) const;
    // The bound handler: the concrete controller's own action.
    std::function<void(const engine::PointerEvent*)> handler();
};

// The seven area controllers, named after their areas.
class AreaController : public ABCDEFG {
public:
    void Start() override;
    void action(const engine::PointerEvent* data) override;
    void OnShowScreen() override {}

protected:
    // The area letter: the controller's class name.
    std::string section() const;
    // Dispatches a tapped object on its row's action word.
    void dispatch(engine::GameObject* obj, const std::string& operation);
    virtual void areaStartUp() {}
    virtual bool redirect(engine::GameObject*& obj, const ObjectDataSource*& row);
    virtual void useItem(engine::GameObject* obj, const std::string& operation);
    // Areas E, F and G also open "w_" + name after a "Gimmick".
    virtual bool opensWindowAfterGimmick() const { return false; }
    void switchScreenWithLogs(const std::string& operation);
};

class A : public AreaController {
public:
    static constexpr const char* TAG = "A";
    std::map<std::string, std::map<std::string, bool>> itemUseStore;
    void action(const engine::PointerEvent* data) override;
    void actionTask(engine::GameObject* obj);
    void w_a_parasol_box_gimic();

protected:
    void areaStartUp() override;
    bool redirect(engine::GameObject*& obj, const ObjectDataSource*& row) override;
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

protected:
    void areaStartUp() override;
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

// The zoom-window stack: a last-in-first-out list of open windows. Only the top window is
// shown, moved from its area's container into "Show"; windows opened over the item close-up
// set the current stack aside until they are closed.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/value.h"
#include "scene/upwin_delegate.h"

class ScreenController;
class GameController;

class UpwinController : public engine::Component {
public:
    static constexpr const char* TAG = "UpwinController";
    engine::Ref<ScreenController> screenController;
    engine::ObjRef UpWindow, UpItem;
    engine::Ref<GameController> gameController;
    engine::ObjRef Show, Hiddens, Back;
    engine::ObjRef WinA, WinB, WinC, WinD, WinE, WinF, WinG;
    std::string currentScreen;
    UpwinDelegate* upwinDelegate = nullptr;
    std::vector<std::string> LIFO;
    std::vector<std::string> TEMPORARY_LIFO;
    bool windowOK = false;
    std::map<std::string, std::function<void()>> ActionQueue;
    std::string TEMPORARY_SCREEN;  // empty: none
    bool hasTemporaryScreen = false;

    void Start() override;

    void push(const std::string& objectname);
    void push(const std::string& objectname, const std::string& prefix);
    void push(const std::string& objectname, const std::string& prefix, bool item);
    void push(const std::string& objectname, const std::string& prefix, bool item, const std::string& sufix);
    // `screen` empty means none.
    void push(const std::string& objectname, const std::string& prefix, bool item, const std::string& sufix,
              const std::string& screen);
    void pop();
    void setCurrentScreen(const std::string& screen);
    void AddActionQueue(const std::string& key, std::function<void()> onComplete);
    // `objectname` null: a pop.
    void task(const std::string* objectname, OnCompleteDelegate onBegin, OnCompleteDelegate onComplete,
              OnCompleteDelegate onFailed);
    void attach(engine::GameObject* src, engine::GameObject* dst, std::function<void()> action, bool doMethod);
    engine::GameObject* content(engine::GameObject* parent, const std::string* objectname);
    void hierarchy(engine::GameObject* front, engine::GameObject* back);
    void sort(engine::GameObject* window);
    void setShow();
    void dropShow();
    void setStretch(engine::GameObject* obj);
    void execMethod(engine::GameObject* target, const std::string& methodName, const engine::Args& argments);

    // The container "Win" + area, or none.
    engine::GameObject* container(const std::string& area) const;
    void attachMember(engine::GameObject* obj);

private:
    // The delegate's three operations of a push or of a pop, none without a delegate.
    struct Reports {
        OnCompleteDelegate onBegin, onComplete, onFailed;
    };
    Reports pushReports() const;
    Reports popReports() const;
    // Takes `name` off the stack (first occurrence) when the stack holds it.
    void removeFromLIFO(const std::string& name);
    // The sound and growth of a window that has just been put on top.
    void announceOpened(const std::string& name);
    std::string joinedLIFO() const;
    // Names the pages beside the current screen and its windows as what frames may show soon.
    void nameShownSoon();

    // Set while windows are open over the item close-up, so that closing the last of them
    // puts the close-up back in front even when no other area was named.
    bool openedOverItem = false;
};

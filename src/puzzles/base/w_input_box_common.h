// The common base of the code-lock window scripts: configures the window's input box widget,
// restores the solved state once the window stack and the item box are ready, and offers the
// window swap, the delete list and the stat write that every lock's success is made of.
#pragma once
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/value.h"
#include "puzzles/base/clear_conditions.h"

class ItemController;
class QueryManager;
class UpwinController;
class ScreenController;
class InputBox;

class w_input_box_common : public engine::Component {
public:
    engine::Ref<ItemController> itemController;
    engine::Ref<QueryManager> queryManager;
    engine::Ref<UpwinController> upwinController;
    engine::ObjRef Screen;
    engine::Ref<ScreenController> screenController;
    ClearConditions conditions;
    // Objects whose names this script changes and which it destroys.
    engine::ObjList Delobjctes;
    // The window that takes over this window's name once the lock is open.
    engine::ObjRef w_open;

    // The script's own class name: the stat row and the window name are derived from it.
    explicit w_input_box_common(std::string scriptName) : scriptName_(std::move(scriptName)) {}

    // When the script first becomes active: its conditions, checked at once.
    void Awake() override;

    virtual void setConditions() = 0;
    virtual void InitTask(const std::string& stat) = 0;
    virtual void _Inputbox_setup_complete() = 0;
    virtual void _Inputbox_success() = 0;

    // At area start, with the stored stat word of the window's row; empty: nothing.
    void Init(const std::string& param);
    // Forwards the conditions to the widget on the same object, if there is one.
    void getConditions();
    // Every object of the delete list named `src` is named `dst`; then `renameObject` takes `src`.
    void replaceObj(const std::string& src, const std::string& dst, engine::GameObject* renameObject);
    void dispose();
    void setState(const std::string& state);
    // The window named like this script without "_input_box" gives its name to `w_open`.
    void replaceWinObj();

    const std::string& scriptName() const { return scriptName_; }

protected:
    // The widget on this object, found when needed: it may be attached before or after this script.
    InputBox* inputBox() const;
    // Writes the answer from slot 1 on and requests the symbol pictures, entry 0 first.
    void configure(const std::vector<int>& answer, const std::vector<std::string>& pictures = {});
    // Consumes the item in every slot of the item box that holds it, optionally writing "USED" for each.
    void consumeHeldItems(const std::string& item, bool markUsed);
    // Plays a named sound effect once.
    void playSE(const std::string& name);
    // The window stack, or none with a log entry naming the operation.
    UpwinController* windows(const char* operation) const;
    void log(const std::string& operation, const std::string& message) const;

private:
    std::string scriptName_;
};

// The fish sculpture with two scales missing: each scale part goes into either slot; with both
// in, the eye lock window takes over the fish object's name.
#pragma once
#include <functional>
#include <map>
#include <string>

#include "platform/component.h"
#include "platform/ref.h"
#include "platform/value.h"

class ItemController;
class QueryManager;
class UpwinController;

class w_d_fish_object : public engine::Component {
public:
    static constexpr const char* TAG = "w_d_fish_object";
    engine::Ref<ItemController> itemController;
    engine::Ref<QueryManager> queryManager;
    engine::Ref<UpwinController> upwinController;
    // Scale part -> attached.
    std::map<std::string, bool> items{{"item_scale_parts_1", false}, {"item_scale_parts_2", false}};
    engine::ObjRef fish_parts4, fish_parts5;
    // The eye lock window.
    engine::ObjRef w_d_fish_object_input_box;
    engine::ObjList Delobjctes;

    // When first active: the two slots' taps, and the attached scales hidden.
    void Awake() override;

    // At area start with the stat word of "d_fish_object"; empty: nothing.
    void Init(const std::string& param);
    // Attaches the selected scale part, if one is selected, then runs `onComplete`.
    void Check(const std::function<void()>& onComplete);
    void Atari1();
    void Atari2();
    void Validate();
    void replaceObj(const std::string& src, const std::string& dst, engine::GameObject* renameObject);

private:
    void InitTask(const std::string& stat);
    void attach(const engine::ObjRef& part);
    std::string stat(const std::string& name) const;
};

// The item close-up: one item enlarged in its own layer; its parts are tapped and
// dispatched like the objects of an area.
#pragma once
#include <functional>
#include <string>

#include "scene/abcdefg.h"

class UpitemController : public ABCDEFG {
public:
    static constexpr const char* TAG = "UpitemController";
    engine::ObjRef Show, Hiddens, Close;
    std::string currentObjectName;

    using Callback = std::function<void(UpitemController*, const std::string&)>;

    void Start() override;
    void open(const std::string* objectName);
    void open(const std::string& objectName) { open(&objectName); }
    void close();
    void do1(engine::GameObject* src, engine::GameObject* dst, Callback onBegin, Callback onComplete,
             Callback onFailed);
    engine::GameObject* content(engine::GameObject* parent, const std::string& objectName);
    void rename(const std::string& src, const std::string& dst);
    void action(const engine::PointerEvent* data) override;
    void objInit() override;
    void OnShowScreen() override {}
    void setStretch(engine::GameObject* obj);
};

#include "scene/provider_installer.h"

#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/registry.h"

namespace {

void logMissing(const std::string& binding, const std::string& what) {
    engine::Log::write("ProviderInstaller/InstallBindings: （例外）「" + binding + "」" + what +
                       "ので、バインドしません。");
}

// A controller is published as the component of its class on the object set in the scene.
void bindComponent(engine::Bindings& bindings, const std::string& binding, const engine::ObjRef& holder,
                   const std::string& className) {
    engine::GameObject* obj = holder.get();
    if (!obj) return logMissing(binding, "のオブジェクトが設定されていない");
    engine::Component* c = obj->getComponentByClassName(className);
    if (!c)
        return logMissing(binding, "のオブジェクト「" + obj->name() + "」に" + className + "がアタッチされていない");
    bindings.bind(binding, engine::Ref<engine::Component>(c->shared_from_this()));
}

void bindObject(engine::Bindings& bindings, const std::string& binding, const engine::ObjRef& obj) {
    if (!obj) return logMissing(binding, "のオブジェクトが設定されていない");
    bindings.bind(binding, obj);
}

}  // namespace

void ProviderInstaller::InstallBindings(engine::Bindings& bindings) {
    bindComponent(bindings, "gameController", gameController, "GameController");
    bindComponent(bindings, "itemController", itemController, "ItemController");
    bindComponent(bindings, "hintController", hintController, "HintController");
    bindComponent(bindings, "upwinController", upwinController, "UpwinController");
    bindComponent(bindings, "upitemController", upitemController, "UpitemController");
    bindComponent(bindings, "screenController", screenController, "ScreenController");
    bindObject(bindings, "Screen", Screen);
    bindObject(bindings, "UpWindow", UpWindow);
    bindObject(bindings, "UpItem", UpItem);
    bindObject(bindings, "DenyScreen", DenyScreen);
    bindComponent(bindings, "QueryManager", QueryManager, "QueryManager");
    bindComponent(bindings, "MyFade", MyFade, "myFade");
}

namespace {
const engine::ClassRegistration<ProviderInstaller> reg("ProviderInstaller", "Component", [](auto& c) {
    c.field("gameController", &ProviderInstaller::gameController);
    c.field("itemController", &ProviderInstaller::itemController);
    c.field("hintController", &ProviderInstaller::hintController);
    c.field("upwinController", &ProviderInstaller::upwinController);
    c.field("upitemController", &ProviderInstaller::upitemController);
    c.field("screenController", &ProviderInstaller::screenController);
    c.field("Screen", &ProviderInstaller::Screen);
    c.field("UpWindow", &ProviderInstaller::UpWindow);
    c.field("UpItem", &ProviderInstaller::UpItem);
    c.field("DenyScreen", &ProviderInstaller::DenyScreen);
    c.field("QueryManager", &ProviderInstaller::QueryManager);
    c.field("MyFade", &ProviderInstaller::MyFade);
});
}  // namespace

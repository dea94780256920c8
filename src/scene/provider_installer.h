// The game scene's composition: publishes its controllers and layers under the twelve
// binding names before any of them starts.
#pragma once
#include "platform/component.h"
#include "platform/scene_loader.h"
#include "platform/value.h"

class ProviderInstaller : public engine::Component, public engine::SceneInstaller {
public:
    engine::ObjRef gameController, itemController, hintController, upwinController, upitemController, screenController,
        Screen, UpWindow, UpItem, DenyScreen, QueryManager, MyFade;

    void InstallBindings(engine::Bindings& bindings) override;
};

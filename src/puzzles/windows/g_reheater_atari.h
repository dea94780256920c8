// The reheater button of the bath: it fills the empty bath, behind a white flash when there
// is one.
#pragma once
#include "platform/component.h"
#include "platform/ref.h"
#include "platform/routine.h"
#include "platform/value.h"

class QueryManager;
class UpwinController;
class ScreenController;
class myFade;

class g_reheater_atari : public engine::Component {
public:
    static constexpr const char* TAG = "g_reheater_atari";
    engine::Ref<QueryManager> queryManager;
    engine::Ref<UpwinController> upwinController;
    engine::Ref<ScreenController> screenController;
    // The full-screen white flash.
    engine::Ref<myFade> MyFade;
    // The filled bath window.
    engine::ObjRef w_open;
    engine::ObjList Delobjctes;

    // When first active: the button's taps.
    void Awake() override;
    void onClick();

private:
    // Behind the white screen: the filled bath replaces the empty one and opens.
    void fillBehindFlash();
    static engine::Routine flashAfterPause(engine::Ref<g_reheater_atari> self, engine::Ref<myFade> flash);
};

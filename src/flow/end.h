// The ending scene: the black cover fades away, the background slides, the three pictures
// fade in with the own-company panel, and only then the buttons back to the title and to the
// store appear.
#pragma once
#include "platform/component.h"
#include "platform/value.h"

namespace engine {
class Button;
}

class End : public engine::Component {
public:
    engine::ObjRef Bg, BlackBg, Air, thk, Airline;
    engine::ObjRef TitleBtnObj, ReviewBtnObj, LineBtnObj;
    engine::ObjRef ReviewWindow, LineWindowObj;
    // Filled when the scene starts.
    engine::Ref<engine::Button> TitleBtn, ReviewBtn, LineBtn;
    engine::Ref<engine::Component> jishaadsview;  // the own-company panel, once created

    void Start() override;

private:
    void wireButtons();
    void BackToTitle();
    engine::Routine StartSE();
    void OnCoverFaded();
    void OnBackgroundSlid();
    void OnAirlineShown();
    void jishashow();
};

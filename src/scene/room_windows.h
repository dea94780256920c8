// What the services in front of the room (the menu, the hint window) ask of the room: to put
// its menu away and to show or close its hint window. The game scene's top controller answers
// these; the services know it by this alone, so they need nothing of the room's own code.
#pragma once
#include "platform/component.h"

class RoomWindows : public engine::Component {
public:
    virtual void MenuWindowClose() = 0;
    virtual void HintWindowShow() = 0;
    virtual void HintWindowClose() = 0;
};

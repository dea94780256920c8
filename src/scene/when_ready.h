// The wait that every restoring script of the room shares: its stored state is applied once
// the window stack and the item box report ready. The wait runs apart from the script's object
// (windows stay hidden for the whole wait, some for good after a relaunch) and checks once a
// frame, each failed check handing over to a fresh wait; it ends with the script.
#pragma once
#include <functional>

#include "platform/component.h"
#include "platform/ref.h"

class UpwinController;
class ItemController;

void WhenRoomReady(engine::Component& owner, engine::Ref<UpwinController> windows, engine::Ref<ItemController> items,
                   std::function<void()> task);

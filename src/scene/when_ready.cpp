#include "scene/when_ready.h"

#include "data/global_coroutine.h"
#include "platform/log.h"
#include "scene/item_controller.h"
#include "scene/upwin_controller.h"

namespace {

engine::Routine readyLoop(engine::World& world, engine::Ref<engine::Component> owner,
                          engine::Ref<UpwinController> windows, engine::Ref<ItemController> items,
                          std::function<void()> task) {
    if (!owner) co_return;
    if (windows && windows->windowOK && items && items->isCompleteInit) {
        task();
        co_return;
    }
    engine::Log::write("「upwinController.windowOK」, 「itemController.isCompleteInit」 未完了");
    co_await engine::nextFrame();
    GlobalCoroutine::Go(world,
                        readyLoop(world, std::move(owner), std::move(windows), std::move(items), std::move(task)));
}

}  // namespace

void WhenRoomReady(engine::Component& owner, engine::Ref<UpwinController> windows, engine::Ref<ItemController> items,
                   std::function<void()> task) {
    GlobalCoroutine::Go(owner.world(), readyLoop(owner.world(), owner.refAs<engine::Component>(), std::move(windows),
                                                 std::move(items), std::move(task)));
}

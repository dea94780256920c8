/*
 * Registers the base pick-up script with the shared pick-up members, and gives OptionalTask a
 * default body that only logs.
 */
#include "items/get_item_common.h"

#include "items/item_registration.h"
#include "platform/log.h"

void get_item_common::OptionalTask() { engine::Log::write("OptionalTask"); }

namespace {
const engine::ClassRegistration<get_item_common> reg("get_item_common", "Component", [](auto& c) {
    registerPickUpScript(c);
    c.method("OptionalTask", &get_item_common::OptionalTask);
});
}  // namespace

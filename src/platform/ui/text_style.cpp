#include "platform/ui/text_style.h"

namespace engine {

const TextStyle* findTextStyle(std::string_view name) {
    // A window's title: dark bold type on a light plate, readable over any art of the room.
    static const TextStyle title{32, true, {0.15f, 0.2f, 0.22f, 1}, "title_plate", {0.99f, 0.97f, 0.92f, 0.95f}};
    if (name == "title") return &title;
    return nullptr;
}

}  // namespace engine

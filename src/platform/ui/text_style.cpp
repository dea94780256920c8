#include "platform/ui/text_style.h"

namespace engine {

const TextStyle* findTextStyle(std::string_view name) {
    // A window's title: dark bold type on a light plate, readable over any art of the room.
    static const TextStyle title{
        32, true, {0.15f, 0.2f, 0.22f, 1}, 22, "title_plate", {560, 72}, {0.99f, 0.97f, 0.92f, 1}};
    // What a lock asks for ("Four digits"): a small plate of its own under the title.
    static const TextStyle caption{
        26, false, {0.15f, 0.2f, 0.22f, 1}, 20, "caption_plate", {300, 46}, {0.99f, 0.97f, 0.92f, 1}};
    if (name == "title") return &title;
    if (name == "caption") return &caption;
    return nullptr;
}

}  // namespace engine

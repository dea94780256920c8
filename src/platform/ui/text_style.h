// Named looks for texts, so that every text of one kind (a window's title) looks the same
// wherever a scene places it: size, weight, colour and the plate drawn behind it.
#pragma once
#include <string>
#include <string_view>

#include "platform/math.h"

namespace engine {

struct TextStyle {
    float fontSize = 28;
    bool bold = false;
    Color color = Color::black();
    float minFontSize = 0;  // a text too long for its box is set smaller, down to this
    std::string plate;      // picture drawn behind the text; empty for none
    Vec2 plateSize;         // the plate's size, centred in the box; zero fills the box
    Color plateColor;       // what the plate shows while its picture is missing
};

// The style of that name, or nullptr for a name no style has.
const TextStyle* findTextStyle(std::string_view name);

}  // namespace engine

// One screen of the strip, as set in the scene, and the delegate told about screen moves.
#pragma once
#include <string>

#include "platform/field_codec.h"
#include "platform/value.h"

class ScreenController;

struct ScreenSetting {
    engine::ObjRef obj;  // the page object; it carries the area controller
    std::string name;    // "A" ... "G"
    std::string bgs;     // background name; not read by the game
};

template <>
struct engine::FieldCodec<ScreenSetting> {
    static void load(ScreenSetting& out, const nlohmann::json& j, LoadContext& ctx);
};

class ScreenDelegate {
public:
    virtual ~ScreenDelegate() = default;
    virtual void OnBeginTransMove(ScreenController* controller, int index) = 0;
    virtual void OnEndTransMove(ScreenController* controller, int index) = 0;
};

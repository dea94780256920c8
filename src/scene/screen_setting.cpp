#include "scene/screen_setting.h"

#include <nlohmann/json.hpp>

void engine::FieldCodec<ScreenSetting>::load(ScreenSetting& out, const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_object()) {
        ctx.error("expected a screen setting {\"obj\": path, \"name\": text, \"bgs\": text}");
        return;
    }
    if (j.contains("obj")) FieldCodec<ObjRef>::load(out.obj, j["obj"], ctx);
    if (j.contains("name")) FieldCodec<std::string>::load(out.name, j["name"], ctx);
    if (j.contains("bgs")) FieldCodec<std::string>::load(out.bgs, j["bgs"], ctx);
}

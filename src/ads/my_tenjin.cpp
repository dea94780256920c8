/*
 * Keeps one instance across scene loads and, in Start, checks the attribution key from the
 * settings. Only a well-formed key sets isConnected; otherwise a log line is written and the flag
 * stays false.
 */
#include "ads/my_tenjin.h"

#include <algorithm>
#include <string>

#include "data/singleton.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/settings.h"
#include "platform/world.h"

namespace {

bool isWellFormedKey(const std::string& key) {
    // The length test also rejects an empty key, which all_of alone would accept. Lower-case
    // letters and dashes fail.
    return key.size() == 32 &&
           std::all_of(key.begin(), key.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

}  // namespace

void MyTenjin::Awake() {
    if (!Singleton<MyTenjin>::claim(this)) {
        world().destroy(gameObject());
        return;
    }
    world().dontDestroyOnLoad(gameObject());
}

void MyTenjin::Start() {
    const auto& settings = world().services().settings;
    // Missing settings give an empty key, which takes the same path as a malformed one.
    std::string key = settings ? settings->get("ATTRIBUTION_KEY") : std::string();
    if (!isWellFormedKey(key)) {
        engine::Log::write("MyTenjin: アトリビューションキーが正しく設定されていないため接続しません。");
        return;
    }
    isConnected = true;
    engine::Log::write("MyTenjin: アトリビューションに接続しました。");
}

namespace {
const engine::ClassRegistration<MyTenjin> reg("MyTenjin", "Component",
                                              [](auto& c) { c.field("isConnected", &MyTenjin::isConnected); });
}

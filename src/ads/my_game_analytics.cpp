/*
 * Start writes a log line and raises isInitialized; it makes no call to an analytics service
 * itself.
 */
#include "ads/my_game_analytics.h"

#include "platform/log.h"
#include "platform/registry.h"

void MyGameAnalytics::Start() {
    engine::Log::write("MyGameAnalytics: ゲーム分析を開始します。");
    isInitialized = true;
}

namespace {
const engine::ClassRegistration<MyGameAnalytics> reg("MyGameAnalytics", "Component", [](auto& c) {
    c.field("isInitialized", &MyGameAnalytics::isInitialized);
});
}

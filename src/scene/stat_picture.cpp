#include "scene/stat_picture.h"

#include <algorithm>

#include "data/query_manager.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/registry.h"
#include "platform/ui/image.h"

void StatPicture::Start() {
    if (auto* image = gameObject()->getComponent<engine::Image>()) sceneSprite_ = image->sprite;
    wasCovered_ = covered();
    refresh();
}

bool StatPicture::covered() const { return (UpWindow && UpWindow->activeSelf()) || (UpItem && UpItem->activeSelf()); }

void StatPicture::Update() {
    const bool now = covered();
    if (wasCovered_ && !now && !upToDate()) refresh();
    wasCovered_ = now;
}

bool StatPicture::upToDate() const { return read_ && queryManager && queryManager->objectWrites() == writesRead_; }

void StatPicture::refresh() {
    auto* image = gameObject()->getComponent<engine::Image>();
    if (!image || !queryManager) {
        engine::Log::write("StatPicture/refresh: （例外）「" + gameObject()->name() +
                           "」にImageまたはqueryManagerがありません。");
        return;
    }
    writesRead_ = queryManager->objectWrites();
    read_ = true;
    const std::string stat = queryManager->GetObjectData(row);
    const bool solved = std::find(words.begin(), words.end(), stat) != words.end();
    image->sprite = solved ? solvedSprite : sceneSprite_;
    world().drawingChanged();
}

namespace {
const engine::ClassRegistration<StatPicture> reg("StatPicture", "Component", [](auto& c) {
    c.inject("queryManager", &StatPicture::queryManager, "QueryManager");
    c.inject("UpWindow", &StatPicture::UpWindow);
    c.inject("UpItem", &StatPicture::UpItem);
    c.field("row", &StatPicture::row);
    c.field("words", &StatPicture::words);
    c.field("solvedSprite", &StatPicture::solvedSprite);
});
}  // namespace

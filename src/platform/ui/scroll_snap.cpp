/*
 * Lays pages side by side and shows one by shifting their parent the opposite way. UpdateLayout
 * counts and places the pages, and GoToScreen relies on that count, so the layout must be updated
 * after pages are added or removed.
 */
#include "platform/ui/scroll_snap.h"

#include "platform/game_object.h"
#include "platform/registry.h"
#include "platform/tween.h"
#include "platform/world.h"

namespace engine {

void ScrollRect::StopMovement() {
    // This ends all tweens bound to the content, a page snap among them, and leaves it where it
    // stands.
    if (GameObject* c = content.get()) world().tweens().killAll(c);
}

GameObject* ScrollSnap::content() const {
    auto* rect = gameObject()->getComponent<ScrollRect>();
    return rect ? rect->content.get() : nullptr;
}

void ScrollSnap::Start() { UpdateLayout(); }

void ScrollSnap::UpdateLayout() {
    GameObject* c = content();
    if (!c) return;
    int n = 0;
    for (auto& page : c->children()) {
        // Destroyed pages take no number, so the remaining ones close up without a gap.
        if (page->isDestroyed()) continue;
        page->setLocalPosition({pageWidth * static_cast<float>(n), 0, page->localPosition().z});
        ++n;
    }
    pageCount_ = n;
    // When pages have gone, the current one falls back to the last that is left, or to 0 when
    // there are none.
    if (currentPage_ >= pageCount_) currentPage_ = pageCount_ > 0 ? pageCount_ - 1 : 0;
    c->setLocalPosition({-pageWidth * static_cast<float>(currentPage_), 0, 0});
}

void ScrollSnap::GoToScreen(int page) {
    if (pageCount_ > 0) {
        // The second remainder handles negative pages: of 3 pages, -1 gives 2 and 3 gives 0.
        if (wrapAround) page = ((page % pageCount_) + pageCount_) % pageCount_;
        else page = page < 0 ? 0 : (page >= pageCount_ ? pageCount_ - 1 : page);
    } else {
        page = 0;
    }
    currentPage_ = page;
    onRelease.raise(page);
    GameObject* c = content();
    if (!c) return;
    // The earlier move is ended first, or two tweens would pull the content towards different
    // pages.
    if (moving_) moving_->kill();
    moving_ = world().tweens().moveLocal(c, {-pageWidth * static_cast<float>(page), 0, 0}, snapSeconds);
}

namespace {
const ClassRegistration<ScrollRect> rectReg("ScrollRect", "Component", [](auto& c) {
    c.field("content", &ScrollRect::content);
    c.field("draggable", &ScrollRect::draggable);
});
const ClassRegistration<ScrollSnap> snapReg("ScrollSnap", "Component", [](auto& c) {
    c.field("pageWidth", &ScrollSnap::pageWidth);
    c.field("snapSeconds", &ScrollSnap::snapSeconds);
    c.field("wrapAround", &ScrollSnap::wrapAround);
});
}  // namespace

}  // namespace engine

// The screen strip: a horizontal scroll view whose content holds pages side by side, and a
// page snapper on top of it that moves the content one page at a time.
#pragma once
#include <memory>

#include "platform/component.h"
#include "platform/event.h"
#include "platform/ref.h"
#include "platform/value.h"

namespace engine {

class Tween;

// The plain scroll view: its content object, and whether the player may drag it.
class ScrollRect : public Component {
public:
    ObjRef content;
    bool draggable = true;

    void StopMovement();
};

class ScrollSnap : public Component {
public:
    float pageWidth = 640;
    float snapSeconds = 0.25f;
    bool wrapAround = false;

    // Raised with the new page as soon as a snap is requested, before the content moves.
    Event<int> onRelease;

    void Start() override;
    // Snaps to a page: clamped to the first and last page, or continued round with wrap-around.
    void GoToScreen(int page);
    int CurrentPage() const { return currentPage_; }
    int CellIndex() const { return currentPage_; }
    int PageCount() const { return pageCount_; }
    void SetPageCount(int n) { pageCount_ = n < 0 ? 0 : n; }
    // Lays the content's pages out again and recounts them.
    void UpdateLayout();

private:
    GameObject* content() const;
    int currentPage_ = 0;
    int pageCount_ = 0;
    std::shared_ptr<Tween> moving_;
};

}  // namespace engine

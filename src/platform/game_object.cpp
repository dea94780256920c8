/*
 * Keeps a tree of objects, in which parents own their children and the world its roots, and works
 * out where each object lies. Places and sizes are computed on demand from the chain of parents up
 * to the root canvas, with nothing cached. Whether an object is active is cached, and
 * refreshActive pushes changes down the tree. That walk calls the world, whose callbacks may alter
 * the tree meanwhile, so it goes over copied lists.
 */
#include "platform/game_object.h"

#include <algorithm>
#include <utility>

#include "platform/registry.h"
#include "platform/world.h"

namespace engine {
namespace {
// The root canvas: the 640 x 1136 design screen, centred on the world origin.
constexpr Vec2 kDesignSize{640, 1136};

// Positive degrees turn x towards y: (1, 0) by 90 gives about (0, 1). Zero returns the input
// exactly, free of rounding.
Vec2 rotate(Vec2 v, float degrees) {
    if (degrees == 0) return v;
    float r = degrees * 3.14159265358979f / 180.0f;
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}
}  // namespace

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::setName(std::string name) {
    std::string old = std::exchange(name_, std::move(name));
    world_->objectRenamed(*this, old);
}

void GameObject::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // An object with no parent that is not among the roots stays inactive until setParent attaches
    // it.
    bool parentActive = parent_ ? parent_->activeInHierarchy_ : isAttachedRoot();
    refreshActive(parentActive);
}

bool GameObject::isAttachedRoot() const {
    for (auto& r : world_->roots())
        if (r.get() == this) return true;
    return false;
}

namespace {
// What a walk down the hierarchy visits at one level: the list as it stood when the walk came
// to it, so that callbacks changing the list neither skip nor repeat anything. The entries of
// all the levels under way share one stack, which only grows and shrinks at its top as the
// levels are entered and left: a walk through the whole scene allocates nothing once it has
// grown.
template <class T>
class Visiting {
public:
    // Positions are kept as indices because a deeper level may make the stack reallocate.
    explicit Visiting(const std::vector<std::shared_ptr<T>>& list) : begin_(stack().size()) {
        stack().insert(stack().end(), list.begin(), list.end());
        end_ = stack().size();
    }
    // Cuts back to where this level began, so levels must end in the reverse order of their start,
    // as nested scopes do.
    ~Visiting() { stack().resize(begin_); }
    Visiting(const Visiting&) = delete;
    Visiting& operator=(const Visiting&) = delete;

    size_t size() const { return end_ - begin_; }
    // Kept alive by its entry until this level is left, wherever the stack has moved meanwhile.
    T* operator[](size_t i) const { return stack()[begin_ + i].get(); }

private:
    static std::vector<std::shared_ptr<T>>& stack() {
        thread_local std::vector<std::shared_ptr<T>> entries;
        return entries;
    }
    size_t begin_, end_;
};
}  // namespace

void GameObject::refreshActive(bool parentActive) {
    bool now = parentActive && activeSelf_ && !destroyed_;
    if (now == activeInHierarchy_) return;
    // Set before the callbacks run, so a setActive made from one of them compares with the new
    // state.
    activeInHierarchy_ = now;
    auto self = shared_from_this();  // keeps this alive while callbacks run
    if (now) {
        if (!components_.empty()) {
            Visiting<Component> comps(components_);
            // The flag is read again at each step: a callback may have switched the object off,
            // and the remaining components must not be activated then.
            for (size_t i = 0; i < comps.size(); ++i)
                if (!comps[i]->isDestroyed() && activeInHierarchy_) world_->componentActivated(comps[i]);
        }
    } else {
        world_->objectDeactivated(this);
    }
    if (children_.empty()) return;
    Visiting<GameObject> kids(children_);
    // Children moved elsewhere by a callback are skipped, and the flag is passed as it stands by
    // then, which may differ from `now`.
    for (size_t i = 0; i < kids.size(); ++i)
        if (kids[i]->parent_ == this) kids[i]->refreshActive(activeInHierarchy_);
}

GameObject* GameObject::child(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[index].get();
}

int GameObject::siblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : world_->roots();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return static_cast<int>(i);
    return 0;
}

// The index counts in the list without this object: in A, B, C, moving A to 1 gives B, A, C.
// Values out of range are clamped, which setAsLastSibling relies on.
void GameObject::setSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : world_->rootList();
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == this; });
    if (it == list.end()) return;
    auto self = *it;
    list.erase(it);
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, self);
}

void GameObject::setAsLastSibling() { setSiblingIndex(1 << 30); }

void GameObject::setParent(GameObject* newParent, bool keepWorldPosition) {
    // A null parent goes on for a detached object: that is how it joins the roots.
    if (newParent == parent_ && (newParent || isAttachedRoot())) return;
    // Refuses a parent inside its own subtree: the cycle would leave walks up parent_ without an
    // end.
    if (newParent && (newParent == this || newParent->isDescendantOf(this))) return;
    // Read before parent_ changes, as it depends on the old chain. Only the position is restored
    // below; rotation and scale apply anew under the new parent.
    Vec3 worldPos = position();
    auto self = shared_from_this();
    auto& oldList = parent_ ? parent_->children_ : world_->rootList();
    oldList.erase(std::remove_if(oldList.begin(), oldList.end(), [&](auto& p) { return p.get() == this; }),
                  oldList.end());
    parent_ = newParent;
    if (newParent) newParent->children_.push_back(self);
    else world_->rootList().push_back(self);
    world_->objectMoved(*this);
    if (keepWorldPosition) setPosition(worldPos);
    // Comes last so that activation callbacks find the object in its new list and place.
    refreshActive(newParent ? newParent->activeInHierarchy_ : true);
}

GameObject* GameObject::findChild(std::string_view name) const {
    for (auto& c : children_)
        if (c->name_ == name && !c->destroyed_) return c.get();
    return nullptr;
}

// An empty path answers this object. Each part takes the first living child of that name, with no
// backtracking: with two children A, "A/B" looks for B under the first alone.
GameObject* GameObject::find(std::string_view path) const {
    const GameObject* at = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        at = at->findChild(part);
        if (!at) return nullptr;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<GameObject*>(at);
}

std::string GameObject::path() const { return parent_ ? parent_->path() + "/" + name_ : name_; }

bool GameObject::isDescendantOf(const GameObject* ancestor) const {
    for (auto* p = parent_; p; p = p->parent_)
        if (p == ancestor) return true;
    return false;
}

Vec2 GameObject::parentSize() const { return parent_ ? parent_->size() : kDesignSize; }

Vec2 GameObject::size() const { return sizeWithin(parentSize()); }

// Anchors give a share of the parent and sizeDelta adds to it: anchors 0 and 1 in a width of 640
// with sizeDelta -40 give 600, while equal anchors leave sizeDelta as the size.
Vec2 GameObject::sizeWithin(Vec2 ps) const {
    return {(rect_.anchorMax.x - rect_.anchorMin.x) * ps.x + rect_.sizeDelta.x,
            (rect_.anchorMax.y - rect_.anchorMin.y) * ps.y + rect_.sizeDelta.y};
}

Rect GameObject::localRect() const { return localRectWithin(parentSize()); }

// The pivot is the origin of local space: 100 x 50 with pivot (0.5, 0) gives {-50, 0, 100, 50}.
Rect GameObject::localRectWithin(Vec2 parentSize) const {
    Vec2 s = sizeWithin(parentSize);
    return {-rect_.pivot.x * s.x, -rect_.pivot.y * s.y, s.x, s.y};
}

Rect GameObject::parentRect() const {
    return parent_ ? parent_->localRect() : Rect{-kDesignSize.x / 2, -kDesignSize.y / 2, kDesignSize.x, kDesignSize.y};
}

Vec2 GameObject::anchorReference() const { return anchorReferenceIn(parentRect()); }

// The point anchoredPosition is measured from, as far between the anchors as the pivot is across
// the object. On the root canvas, anchors 0 and 1 with pivot 0.25 give x = -320 + 640 * 0.25 =
// -160.
Vec2 GameObject::anchorReferenceIn(const Rect& pr) const {
    float ax = lerp(rect_.anchorMin.x, rect_.anchorMax.x, rect_.pivot.x);
    float ay = lerp(rect_.anchorMin.y, rect_.anchorMax.y, rect_.pivot.y);
    return {pr.x + pr.w * ax, pr.y + pr.h * ay};
}

Vec3 GameObject::localPosition() const {
    Vec2 p = anchorReference() + rect_.anchoredPosition;
    return {p.x, p.y, rect_.z};
}

void GameObject::setLocalPosition(Vec3 p) {
    rect_.anchoredPosition = Vec2{p.x, p.y} - anchorReference();
    rect_.z = p.z;
}

// Each level's layout depends on the sizes of all the levels above it: walking from the root
// down works each of them out once, instead of again for every level on the way up. The
// arithmetic is the same as mapping one level at a time, so no place moves by a rounding.
template <class Visit>
void GameObject::fromRootDown(Visit&& visit) const {
    // Shared by the calls on a thread to save allocations, so visit must not start another walk:
    // it would clear the chain in use.
    thread_local std::vector<const GameObject*> chain;
    chain.clear();
    for (const GameObject* o = this; o; o = o->parent_) chain.push_back(o);
    Rect parentRect{-kDesignSize.x / 2, -kDesignSize.y / 2, kDesignSize.x, kDesignSize.y};
    Vec2 parentSize = kDesignSize;
    for (size_t i = chain.size(); i-- > 0;) {
        const GameObject& o = *chain[i];
        visit(o, parentRect);
        parentRect = o.localRectWithin(parentSize);
        parentSize = {parentRect.w, parentRect.h};
    }
}

Vec2 GameObject::toWorld(Vec2 local) const {
    // Layout is known from the root down, but a point maps from the object up, so the pivots are
    // stored first and then used backwards.
    thread_local std::vector<Vec2> pivots;  // the root's first
    pivots.clear();
    fromRootDown([](const GameObject& o, const Rect& parentRect) {
        pivots.push_back(o.anchorReferenceIn(parentRect) + o.rect_.anchoredPosition);
    });
    Vec2 p = local;
    const GameObject* o = this;
    // Scale, then turn, then shift: local (3, 0) at scale 2, rotation 90 and pivot (10, 0) becomes
    // (6, 0), (0, 6), (10, 6).
    for (size_t i = pivots.size(); i-- > 0; o = o->parent_)
        p = pivots[i] + rotate({p.x * o->rect_.scale.x, p.y * o->rect_.scale.y}, o->rect_.rotation);
    return p;
}

Vec2 GameObject::toLocal(Vec2 world) const {
    Vec2 p = world;
    fromRootDown([&p](const GameObject& o, const Rect& parentRect) { p = o.fromParentSpace(p, parentRect); });
    return p;
}

// Undoes one level of toWorld in reverse order: (10, 6) goes back through (0, 6) and (6, 0) to (3,
// 0). A scale of 0 flattens the axis, so it answers 0 there instead of dividing.
Vec2 GameObject::fromParentSpace(Vec2 inParent, const Rect& parentRect) const {
    Vec2 lp = anchorReferenceIn(parentRect) + rect_.anchoredPosition;
    Vec2 v = rotate(inParent - lp, -rect_.rotation);
    return {rect_.scale.x != 0 ? v.x / rect_.scale.x : 0, rect_.scale.y != 0 ? v.y / rect_.scale.y : 0};
}

Vec3 GameObject::position() const {
    Vec2 w = toWorld({0, 0});
    float z = rect_.z + (parent_ ? parent_->position().z : 0);
    return {w.x, w.y, z};
}

void GameObject::setPosition(Vec3 p) {
    Vec2 inParent = parent_ ? parent_->toLocal({p.x, p.y}) : Vec2{p.x, p.y};
    float pz = parent_ ? parent_->position().z : 0;
    setLocalPosition({inParent.x, inParent.y, p.z - pz});
}

float GameObject::worldScaleX() const { return rect_.scale.x * (parent_ ? parent_->worldScaleX() : 1); }

float GameObject::worldRotation() const { return rect_.rotation + (parent_ ? parent_->worldRotation() : 0); }

// Makes the rectangle match the parent's, and follow it when the parent's size changes; z is kept.
void GameObject::stretchToFill() {
    rect_.anchorMin = {0, 0};
    rect_.anchorMax = {1, 1};
    rect_.sizeDelta = {0, 0};
    rect_.anchoredPosition = {0, 0};
    rect_.pivot = {0.5f, 0.5f};
    rect_.rotation = 0;
    rect_.scale = {1, 1, 1};
}

Component* GameObject::attach(std::shared_ptr<Component> c) {
    if (!c) return nullptr;
    c->gameObject_ = this;
    // addComponent has set this already; otherwise typeid of the reference finds the most derived
    // class, not Component.
    if (!c->classInfo_) {
        Component& dynamic = *c;
        c->classInfo_ = Registry::instance().find(std::type_index(typeid(dynamic)));
    }
    components_.push_back(c);
    // Registered before it is activated; on an inactive object, refreshActive activates it later.
    world_->registerComponent(c.get());
    if (activeInHierarchy_) world_->componentActivated(c.get());
    return c.get();
}

Component* GameObject::addComponent(std::string_view className) {
    const ClassInfo* info = Registry::instance().find(className);
    if (!info || !info->create) return nullptr;
    auto c = info->create();
    if (!c) return nullptr;
    c->classInfo_ = info;
    return attach(std::move(c));
}

Component* GameObject::getComponentByClassName(std::string_view className) const {
    for (auto& c : components_)
        if (!c->isDestroyed() && c->className() == className) return c.get();
    return nullptr;
}

void GameObject::removeComponent(Component* c) { world_->destroy(c); }

}  // namespace engine

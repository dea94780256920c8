#include "platform/world.h"

#include <algorithm>
#include <atomic>

#include "platform/ad_network.h"
#include "platform/draw_list.h"
#include "platform/log.h"
#include "platform/preference_store.h"
#include "platform/registry.h"
#include "platform/scene_loader.h"
#include "platform/tween.h"

namespace engine {

World::World(Services services)
    : services_(std::move(services)),
      tweens_(std::make_unique<TweenManager>()),
      posted_(std::make_shared<PostQueue>()) {
    if (services_.ads) services_.ads->attach(*this);
}

void World::setAdNetwork(std::shared_ptr<AdNetwork> ads) {
    if (services_.ads) services_.ads->detach(*this);
    services_.ads = std::move(ads);
    if (services_.ads) services_.ads->attach(*this);
}

World::~World() {
    // Thrown away as by a kill: no scene callbacks run, nothing is flushed.
    routines_.clear();
    tweens_->clear();
    roots_.clear();
    if (services_.ads) services_.ads->detach(*this);
}

DateTime World::now() const { return services_.clock ? services_.clock->now() : DateTime{}; }

// ---------------------------------------------------------------- frames

void World::frame(double dt, double realDt) {
    ++frameCount_;
    deltaTime_ = dt * timeScale_;
    time_ += deltaTime_;
    realTime_ += realDt;
    if (services_.clock) services_.clock->advance(realDt);

    if (!pendingScene_.empty()) {
        performSceneLoad();
        drawingChanged();
    }
    {
        const std::shared_ptr<void> guard = stepGuard_ ? stepGuard_() : nullptr;
        std::vector<std::function<void()>> actions;
        {
            std::lock_guard lock(posted_->mutex);
            actions.swap(posted_->actions);
        }
        if (!actions.empty()) drawingChanged();
        for (auto& a : actions) a();

        runUpdates();
        runRoutines();
        if (tweens_->update(deltaTime_)) drawingChanged();
        destroyPending();
    }
    lastFrameChanged_ = std::exchange(changed_, false);
    // After the step is kept: a preference never speaks of a change the save might not hold.
    if (services_.prefs) services_.prefs->flushIfDirty();
}

void World::runUpdates() {
    // Every component that has not started yet starts first, in creation order; then every
    // started one updates, in the same order. Only components that can run are looked at:
    // active ones that have not started, and active started ones whose Update does something.
    // Components created meanwhile wait for the next frame; one that leaves the active
    // hierarchy is dropped when next looked at and comes back when it is active again.
    const unsigned long long created = nextSequence_;
    for (unsigned long long at = 0;;) {
        auto it = toStart_.lower_bound(at);
        if (it == toStart_.end() || it->first >= created) break;
        at = it->first + 1;
        auto c = it->second.lock();
        toStart_.erase(it);
        if (!c || !c->isActiveAndEnabled() || c->started_) continue;
        c->started_ = true;
        drawingChanged();
        c->Start();
        if (!c->updateDoesNothing_ && c->isActiveAndEnabled()) running_.emplace(c->sequence_, c);
    }
    // Only this loop takes entries out, so the place it has reached stays valid through each
    // Update; what an Update adds after that place runs in this frame, as it is in order.
    for (auto it = running_.begin(); it != running_.end() && it->first < created;) {
        auto c = it->second.lock();
        if (!c || !c->isActiveAndEnabled()) {
            it = running_.erase(it);
            continue;
        }
        if (!c->updateLeavesDrawingAlone_) drawingChanged_ = true;
        c->Update();
        it = c->updateDoesNothing_ ? running_.erase(it) : std::next(it);
    }
}

void World::runRoutines() {
    RoutineClock clock{time_, realTime_, frameCount_};
    auto snapshot = routines_;
    for (auto& s : snapshot) {
        if (s->cancelled) continue;
        if (s->owned) {
            auto owner = s->owner.lock();
            if (!owner || owner->isDestroyed()) {
                s->cancelled = true;
                continue;
            }
        }
        if (!s->routine.ready(clock)) continue;
        drawingChanged();
        s->running = true;
        s->routine.step(clock);
        s->running = false;
    }
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                   [](auto& s) { return !s->running && (s->cancelled || s->routine.done()); }),
                    routines_.end());
}

RoutineHandle World::startRoutine(Routine routine, Component* owner) {
    auto s = std::make_shared<RoutineState>();
    s->routine = std::move(routine);
    if (owner) {
        s->owner = owner->weak_from_this();
        s->owned = true;
    }
    routines_.push_back(s);
    s->running = true;
    s->routine.step({time_, realTime_, frameCount_});
    s->running = false;
    return RoutineHandle(s);
}

double World::nextDueIn() const {
    if (drawingChanged_ || changed_ || lastFrameChanged_ || !pendingScene_.empty() || !toStart_.empty()) return 0;
    {
        std::lock_guard lock(posted_->mutex);
        if (!posted_->actions.empty()) return 0;
    }
    double due = tweens_->dueIn(timeScale_);
    for (auto& [sequence, weak] : running_)
        if (auto c = weak.lock(); c && c->isActiveAndEnabled()) due = std::min(due, c->updateDueIn());
    const RoutineClock clock{time_, realTime_, frameCount_};
    for (auto& s : routines_)
        if (!s->cancelled) due = std::min(due, s->routine.dueIn(clock, timeScale_));
    return std::max(due, 0.0);
}

void World::stopRoutinesOf(Component* owner) {
    for (auto& s : routines_)
        if (s->owned && s->owner.lock().get() == owner) s->cancelled = true;
}

// ---------------------------------------------------------------- components

void World::registerComponent(Component* c) { c->sequence_ = nextSequence_++; }

void World::componentActivated(Component* c) {
    auto keep = c->shared_from_this();
    drawingChanged();
    if (!c->awoken_) {
        c->awoken_ = true;
        c->Awake();
    }
    if (c->enabled_ && !c->onEnableCalled_ && !c->isDestroyed() && c->gameObject_->activeInHierarchy()) {
        c->onEnableCalled_ = true;
        c->OnEnable();
    }
    if (!c->isActiveAndEnabled()) return;
    if (!c->started_) toStart_.emplace(c->sequence_, c->weak_from_this());
    else if (!c->updateDoesNothing_) running_.emplace(c->sequence_, c->weak_from_this());
}

void World::objectDeactivated(GameObject* obj) {
    drawingChanged();
    auto comps = obj->components();
    for (auto& c : comps) {
        if (c->onEnableCalled_) {
            c->onEnableCalled_ = false;
            c->OnDisable();
        }
        stopRoutinesOf(c.get());
    }
}

// ---------------------------------------------------------------- objects

GameObject* World::createObject(const std::string& name, GameObject* parent) {
    auto obj = std::make_shared<GameObject>(*this, name);
    obj->sceneGeneration_ = sceneGeneration_;
    drawingChanged();
    if (parent) {
        obj->parent_ = parent;
        parent->children_.push_back(obj);
        if (parent->named_) indexTree(*obj);
        obj->refreshActive(parent->activeInHierarchy());
    } else {
        attachRoot(obj);
    }
    return obj.get();
}

void World::attachRoot(std::shared_ptr<GameObject> obj) {
    drawingChanged();
    obj->parent_ = nullptr;
    roots_.push_back(obj);
    indexTree(*obj);
    obj->refreshActive(true);
}

void World::destroy(GameObject* obj) {
    if (!obj || obj->isDestroyed()) return;
    std::function<void(GameObject&)> mark = [&](GameObject& o) {
        o.destroyed_ = true;
        for (auto& c : o.components_) c->destroyed_ = true;
        for (auto& k : o.children_) mark(*k);
    };
    mark(*obj);
    pendingDestroy_.push_back(obj->weak_from_this());
    drawingChanged();
}

void World::destroy(Component* c) {
    if (!c || c->isDestroyed()) return;
    c->destroyed_ = true;
    pendingComponentDestroy_.push_back(c->weak_from_this());
    drawingChanged();
}

void World::destroyNow(GameObject* obj) {
    auto keep = obj->shared_from_this();
    auto kids = obj->children_;
    for (auto& k : kids) destroyNow(k.get());
    for (auto& c : obj->components_) {
        if (c->onEnableCalled_) {
            c->onEnableCalled_ = false;
            c->OnDisable();
        }
        if (c->awoken_) c->OnDestroy();
        stopRoutinesOf(c.get());
    }
    obj->destroyed_ = true;
    if (obj->named_) unindex(*obj, obj->name_);
    auto& list = obj->parent_ ? obj->parent_->children_ : roots_;
    list.erase(std::remove_if(list.begin(), list.end(), [&](auto& p) { return p.get() == obj; }), list.end());
    obj->parent_ = nullptr;
}

void World::destroyPending() {
    auto comps = std::move(pendingComponentDestroy_);
    pendingComponentDestroy_.clear();
    for (auto& w : comps) {
        auto c = w.lock();
        if (!c || !c->gameObject_) continue;
        if (c->onEnableCalled_) {
            c->onEnableCalled_ = false;
            c->OnDisable();
        }
        if (c->awoken_) c->OnDestroy();
        stopRoutinesOf(c.get());
        auto& list = c->gameObject_->components_;
        list.erase(std::remove(list.begin(), list.end(), c), list.end());
    }
    auto objs = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    for (auto& w : objs)
        if (auto o = w.lock()) destroyNow(o.get());
}

void World::dontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    GameObject* root = obj;
    while (root->parent()) root = root->parent();
    root->persistent_ = true;
}

GameObject* World::findRoot(std::string_view name) const {
    for (auto& r : roots_)
        if (r->name() == name && r->activeInHierarchy() && !r->isDestroyed()) return r.get();
    return nullptr;
}

GameObject* World::findPath(std::string_view path) const {
    size_t slash = path.find('/');
    std::string_view first = path.substr(0, slash);
    GameObject* root = nullptr;
    for (auto& r : roots_)
        if (r->name() == first && !r->isDestroyed()) {
            root = r.get();
            break;
        }
    if (!root || slash == std::string_view::npos) return root;
    return root->find(path.substr(slash + 1));
}

const std::vector<GameObject*>& World::objectsNamed(std::string_view name) const {
    static const std::vector<GameObject*> none;
    auto it = byName_.find(name);
    return it == byName_.end() ? none : it->second;
}

void World::indexTree(GameObject& obj) {
    if (!obj.named_) {
        obj.named_ = true;
        byName_[obj.name_].push_back(&obj);
    }
    for (auto& k : obj.children_) indexTree(*k);
}

void World::unindexTree(GameObject& obj) {
    if (obj.named_) unindex(obj, obj.name_);
    for (auto& k : obj.children_) unindexTree(*k);
}

void World::unindex(GameObject& obj, const std::string& name) {
    obj.named_ = false;
    auto it = byName_.find(name);
    if (it == byName_.end()) return;
    auto& list = it->second;
    if (auto at = std::find(list.begin(), list.end(), &obj); at != list.end()) {
        *at = list.back();
        list.pop_back();
    }
    // Names come and go with the scenes: an empty entry would stay for good.
    if (list.empty()) byName_.erase(it);
}

void World::objectRenamed(GameObject& obj, const std::string& oldName) {
    if (!obj.named_) return;
    unindex(obj, oldName);
    obj.named_ = true;
    byName_[obj.name_].push_back(&obj);
}

void World::objectMoved(GameObject& obj) {
    // A root is in the scene; below another object, the object is where its new parent is.
    if (!obj.parent_ || obj.parent_->named_) indexTree(obj);
    else unindexTree(obj);
}

void World::forEachObject(const std::function<void(GameObject&)>& fn) const {
    // The objects are gathered first: a callback may create or move objects.
    std::vector<std::shared_ptr<GameObject>> all;
    std::function<void(const std::shared_ptr<GameObject>&)> gather = [&](const std::shared_ptr<GameObject>& o) {
        if (o->isDestroyed()) return;
        all.push_back(o);
        for (auto& k : o->children()) gather(k);
    };
    for (auto& r : roots_) gather(r);
    for (auto& o : all)
        if (!o->isDestroyed()) fn(*o);
}

Component* World::findComponentByClass(const std::string& className) const {
    Component* found = nullptr;
    forEachObject([&](GameObject& o) {
        if (!found) found = o.getComponentByClassName(className);
    });
    return found;
}

Ref<Component> World::singleton(std::type_index type) const {
    auto it = singletons_.find(type);
    return it == singletons_.end() ? Ref<Component>() : it->second;
}

void World::setSingleton(std::type_index type, Ref<Component> c) { singletons_[type] = std::move(c); }

// ---------------------------------------------------------------- scenes

void World::loadScene(const std::string& name) { pendingScene_ = name; }

void World::clearScene() {
    auto roots = roots_;
    for (auto& r : roots)
        if (!r->persistent_) destroyNow(r.get());
}

void World::performSceneLoad() {
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    auto text = services_.scenes ? services_.scenes->sceneText(name) : std::nullopt;
    if (!text) {
        Log::write("scene \"" + name + "\" cannot be loaded: no such scene");
        return;
    }
    SceneLoader loader(*this);
    auto built = loader.build(name, *text);
    for (auto& e : built.errors) Log::write(e.message());
    if (!built.ok) {
        Log::write("scene \"" + name + "\" cannot be loaded; the current scene stays");
        return;
    }
    clearScene();
    showSoon({});
    ++sceneGeneration_;
    sceneName_ = name;
    loader.install(built);
    for (auto& r : built.roots) attachRoot(r);
    sceneLoaded.raise(name);
}

GameObject* World::instantiateTemplate(const std::string& name) {
    auto text = services_.scenes ? services_.scenes->sceneText(name) : std::nullopt;
    if (!text) {
        Log::write("template \"" + name + "\" cannot be created: no such template");
        return nullptr;
    }
    SceneLoader loader(*this);
    auto built = loader.build(name, *text);
    for (auto& e : built.errors) Log::write(e.message());
    if (!built.ok || built.roots.size() != 1) {
        if (built.ok) Log::write("template \"" + name + "\" must have exactly one root object");
        return nullptr;
    }
    auto root = built.roots.front();
    attachRoot(root);
    return root.get();
}

// ---------------------------------------------------------------- posting

void World::PostQueue::push(std::function<void()> action) {
    std::function<void()> wake;
    {
        std::lock_guard lock(mutex);
        actions.push_back(std::move(action));
        wake = wakeUp;
    }
    if (wake) wake();
}

void World::post(std::function<void()> action) { posted_->push(std::move(action)); }

std::function<void(std::function<void()>)> World::poster() {
    std::weak_ptr<PostQueue> queue = posted_;
    return [queue](std::function<void()> action) {
        if (auto q = queue.lock()) q->push(std::move(action));
    };
}

void World::setPostWakeUp(std::function<void()> wakeUp) {
    std::lock_guard lock(posted_->mutex);
    posted_->wakeUp = std::move(wakeUp);
}

// ---------------------------------------------------------------- input

// The point is carried down the hierarchy in each parent's own space, so every object takes it
// one level further instead of through all its parents again. Objects are drawn in scene order,
// children after their parent, so the search runs that order backwards (the last child's
// subtree first, the object itself last) and the first object hit is the front-most one: what
// is drawn behind it is never visited.
GameObject* World::frontHitIn(GameObject& obj, const HitPoint& inParent) const {
    if (!obj.activeInHierarchy() || obj.isDestroyed()) return nullptr;
    const HitPoint here{inParent.world, obj.fromParentSpace(inParent.local, inParent.rect),
                        obj.localRectWithin({inParent.rect.w, inParent.rect.h})};
    const auto& children = obj.children();
    for (auto k = children.rbegin(); k != children.rend(); ++k)
        if (GameObject* hit = frontHitIn(**k, here)) return hit;
    for (auto& c : obj.components())
        if (!c->isDestroyed() && c->enabled() && c->hitAt(here)) return &obj;
    return nullptr;
}

HitPoint World::parentHitPoint(const GameObject& obj, Vec2 p) {
    return {p, obj.parent() ? obj.parent()->toLocal(p) : p, obj.parentRect()};
}

GameObject* World::frontMostAt(Vec2 p) const {
    for (auto r = roots_.rbegin(); r != roots_.rend(); ++r)
        if (GameObject* hit = frontHitIn(**r, parentHitPoint(**r, p))) return hit;
    return nullptr;
}

GameObject* World::hitTest(Vec2 p) const { return inputEnabled() ? frontMostAt(p) : nullptr; }

bool World::frontmostHitIsWithin(GameObject& target, Vec2 p) const {
    if (!inputEnabled()) return false;
    // Nothing drawn before the target matters: the target's subtree must be hit, and nothing
    // drawn after it (the later siblings of the target and of each of its parents).
    if (!frontHitIn(target, parentHitPoint(target, p))) return false;
    // What is drawn after the target, front-most first: the later siblings of its root, from
    // the last one back, then those of each parent on the way down. A cover over the whole
    // screen (a blocker, a fade) is then met before the objects between it and the target.
    std::vector<const GameObject*> chain;
    for (const GameObject* o = &target; o; o = o->parent()) {
        if (o->isDestroyed()) return false;
        chain.push_back(o);
    }
    for (auto o = chain.rbegin(); o != chain.rend(); ++o) {
        const GameObject* parent = (*o)->parent();
        const auto& siblings = parent ? parent->children() : roots_;
        auto at = std::find_if(siblings.rbegin(), siblings.rend(), [o](const auto& s) { return s.get() == *o; });
        if (at == siblings.rend()) return false;  // not in the scene
        const HitPoint inParent = parentHitPoint(**o, p);
        for (auto later = siblings.rbegin(); later != at; ++later)
            if (frontHitIn(**later, inParent)) return false;
    }
    return true;
}

namespace {
template <class Pred>
GameObject* handlerUp(GameObject* from, Pred pred) {
    for (GameObject* o = from; o; o = o->parent())
        for (auto& c : o->components())
            if (!c->isDestroyed() && c->isActiveAndEnabled() && pred(*c)) return o;
    return nullptr;
}
}  // namespace

void World::pointerDown(Vec2 p) {
    drawingChanged();
    clickTarget_.reset();
    GameObject* hit = hitTest(p);
    if (!hit) return;
    auto keep = hit->shared_from_this();
    if (GameObject* click = handlerUp(hit, [](Component& c) { return c.handlesClick(); }))
        clickTarget_ = click->weak_from_this();
    GameObject* target = handlerUp(hit, [](Component& c) { return c.handlesPointerDown(); });
    if (!target) return;
    PointerEvent e{target, hit, p};
    // What the room's taps change on pointer-down is one step of the save, as a click is.
    const std::shared_ptr<void> guard = stepGuard_ ? stepGuard_() : nullptr;
    auto comps = target->components();
    for (auto& c : comps)
        if (!c->isDestroyed() && c->isActiveAndEnabled() && c->handlesPointerDown()) c->OnPointerDown(e);
}

void World::pointerUp(Vec2 p) {
    drawingChanged();
    auto target = clickTarget_.lock();
    clickTarget_.reset();
    if (!target || target->isDestroyed()) return;
    // A press that began while input was on ends as a click even if it switched input off
    // itself (the short lock after a tap guards against the next press, not this one).
    GameObject* hit = frontMostAt(p);
    if (!hit || (hit != target.get() && !hit->isDescendantOf(target.get()))) return;
    PointerEvent e{target.get(), hit, p};
    const std::shared_ptr<void> guard = stepGuard_ ? stepGuard_() : nullptr;
    auto comps = target->components();
    for (auto& c : comps)
        if (!c->isDestroyed() && c->isActiveAndEnabled() && c->handlesClick()) c->OnPointerClick(e);
}

void World::setFocus(bool hasFocus) {
    drawingChanged();
    forEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        auto comps = o.components();
        for (auto& c : comps)
            if (c->isActiveAndEnabled()) c->OnApplicationFocus(hasFocus);
    });
}

void World::setPaused(bool paused) {
    drawingChanged();
    forEachObject([&](GameObject& o) {
        if (!o.activeInHierarchy()) return;
        auto comps = o.components();
        for (auto& c : comps)
            if (c->isActiveAndEnabled()) c->OnApplicationPause(paused);
    });
}

// ---------------------------------------------------------------- drawing

namespace {
// Draws an object and its descendants in order, and notes the components that may add
// overlays once the whole scene is drawn.
void drawObject(GameObject& o, DrawList& out, std::vector<Component*>& overlays) {
    if (!o.activeInHierarchy() || o.isDestroyed()) return;
    out.pushClipOf(o);
    for (auto& c : o.components()) {
        if (c->isDestroyed() || !c->enabled()) continue;
        c->draw(out);
        overlays.push_back(c.get());
    }
    for (auto& k : o.children()) drawObject(*k, out, overlays);
    out.popClipOf(o);
}
}  // namespace

namespace {
// Every world's named objects get a version of their own, so that a new world after a relaunch
// is never taken for the one before.
unsigned long long nextShownSoonVersion() {
    static std::atomic<unsigned long long> last{0};
    return ++last;
}

void collectDrawnSoon(const GameObject& o, DrawList& scratch, std::vector<DrawCommand>& out) {
    if (!o.activeSelf() || o.isDestroyed()) return;
    scratch.clear();
    for (auto& c : o.components())
        if (!c->isDestroyed() && c->enabled()) c->draw(scratch);
    const auto listed = [&](const DrawCommand& d) {
        return std::any_of(out.begin(), out.end(), [&](const DrawCommand& e) {
            return e.kind == DrawCommand::Kind::Sprite && e.sprite == d.sprite;
        });
    };
    for (auto& d : scratch.commands())
        if (d.kind == DrawCommand::Kind::Text || (d.kind == DrawCommand::Kind::Sprite && !listed(d))) out.push_back(d);
    for (auto& k : o.children()) collectDrawnSoon(*k, scratch, out);
}
}  // namespace

void World::showSoon(const std::vector<GameObject*>& objects) {
    shownSoon_.clear();
    for (GameObject* o : objects)
        if (o) shownSoon_.push_back(o->weak_from_this());
    shownSoonVersion_ = nextShownSoonVersion();
}

std::vector<DrawCommand> World::drawnSoon() const {
    std::vector<DrawCommand> out;
    DrawList scratch;
    for (auto& named : shownSoon_)
        if (auto objects = named.lock()) collectDrawnSoon(*objects, scratch, out);
    return out;
}

void World::buildDrawList(DrawList& out) {
    out.clear();
    overlays_.clear();
    for (auto& r : roots_) drawObject(*r, out, overlays_);
    for (Component* c : overlays_)
        if (c->isActiveAndEnabled()) c->OnGUI(out);
}

}  // namespace engine

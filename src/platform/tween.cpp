/*
 * Runs tweens as lists of timed steps and builds the common moves and turns of an object.
 * TweenManager::update advances a copy of its list, and each tween uses up its delay, begins its
 * current step, applies eased progress and carries left-over time into the next step. A step is
 * made in two stages: its Begin reads the start value when its turn comes, and the function it
 * returns applies progress from there. Both hold the object weakly, so a tween does not keep its
 * target alive.
 */
#include "platform/tween.h"

#include <algorithm>

#include "platform/game_object.h"

namespace engine {

float applyEase(Ease e, float t) {
    t = clamp01(t);
    switch (e) {
        case Ease::Linear: return t;
        case Ease::OutQuad: return 1 - (1 - t) * (1 - t);
        // The two halves meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
        case Ease::InOutQuad: return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
    }
    return t;
}

Tween& Tween::delay(double s) {
    delay_ = s;
    return *this;
}
// One easing serves the whole tween, applied to each step's own progress rather than across the
// sequence.
Tween& Tween::ease(Ease e) {
    ease_ = e;
    return *this;
}
Tween& Tween::loops(int n) {
    loops_ = n;
    return *this;
}
Tween& Tween::onComplete(std::function<void()> fn) {
    onComplete_ = std::move(fn);
    return *this;
}
Tween& Tween::then(double duration, Begin begin) {
    steps_.push_back({duration, std::move(begin), {}});
    return *this;
}
Tween& Tween::interval(double s) {
    // The step applies nothing, so it merely uses up its seconds before the next one begins.
    steps_.push_back({s, [] { return std::function<void(float)>([](float) {}); }, {}});
    return *this;
}

bool Tween::advance(double dt) {
    if (killed_ || finished_) return false;
    if (hasTarget_) {
        // The target was stored as a void pointer made from a GameObject, so the cast back is
        // valid. A lost or destroyed target leaves here before any step or onComplete runs.
        auto t = target_.lock();
        if (!t || static_cast<GameObject*>(t.get())->isDestroyed()) return false;
    }
    if (delay_ > 0) {
        delay_ -= dt;
        if (delay_ > 0) return true;
        // Time beyond the delay goes to the first step: a delay of 0.1 with a dt of 0.25 leaves
        // 0.15 to play.
        dt = -delay_;
        delay_ = 0;
    }
    while (current_ < steps_.size()) {
        Step& s = steps_[current_];
        // An empty apply marks a step that has not begun. Beginning it here, after the steps
        // before it have ended, lets it start from where they left the object.
        if (!s.apply) s.apply = s.begin ? s.begin() : std::function<void(float)>([](float) {});
        elapsed_ += dt;
        if (s.duration > 0 && elapsed_ < s.duration) {
            s.apply(applyEase(ease_, static_cast<float>(elapsed_ / s.duration)));
            return true;
        }
        // Progress of exactly 1 lands the step on its end value, however far the frame overshot.
        s.apply(1.0f);
        // A step of 0.2 that reaches 0.25 hands 0.05 on, so a sequence does not drift with the
        // frame rate.
        dt = s.duration > 0 ? elapsed_ - s.duration : 0;
        elapsed_ = 0;
        ++current_;
        if (current_ == steps_.size()) {
            ++loopsDone_;
            // The count is of whole plays, so loops(3) runs the steps three times in all; a
            // negative count repeats until killed or the target goes.
            if (loops_ < 0 || loopsDone_ < loops_) {
                current_ = 0;
                // Clearing these makes each step begin again and read a fresh start value on the
                // next pass.
                for (auto& st : steps_) st.apply = {};
                // Without this return, an endless tween of zero-length steps would never leave the
                // loop.
                if (dt <= 0) return true;
            }
        }
    }
    finished_ = true;
    // The tween is already marked finished here, so the callback sees finished() as true.
    if (onComplete_) onComplete_();
    return false;
}

std::shared_ptr<Tween> TweenManager::create(GameObject* target) {
    auto t = std::make_shared<Tween>();
    if (target) {
        t->target_ = std::static_pointer_cast<void>(target->shared_from_this());
        t->hasTarget_ = true;
    }
    tweens_.push_back(t);
    return t;
}

bool TweenManager::update(double dt) {
    if (tweens_.empty()) return false;
    bool moved = false;
    // A completion callback may create tweens and so grow the list; the copy keeps this loop
    // valid, and new tweens first advance on the next update.
    auto snapshot = tweens_;
    for (auto& t : snapshot) {
        const bool running = t->advance(dt);
        // A tween that stopped because its target went has not set this itself, and the erase
        // below goes by it.
        if (!running) t->finished_ = true;
        // One still waiting out its delay has moved nothing yet.
        if (!running || t->delay_ <= 0) moved = true;
    }
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(), [](auto& t) { return t->finished(); }), tweens_.end());
    return moved;
}

double TweenManager::dueIn(double timeScale) const {
    double due = kNeverDue;
    for (auto& t : tweens_) due = std::min(due, t->dueIn());
    if (due == 0 || due == kNeverDue) return due;
    // Game seconds become real ones: 2 seconds of delay at a scale of 0.5 are due in 4. With time
    // stopped, a delay does not run out.
    return timeScale > 0 ? due / timeScale : kNeverDue;
}

// Tweens are marked and stay in the list until the next update removes them; their onComplete does
// not run.
void TweenManager::killAll(GameObject* target) {
    for (auto& t : tweens_)
        if (t->hasTarget_ && t->target_.lock().get() == static_cast<void*>(target)) t->kill();
}

Tween::Begin TweenManager::moveLocalStep(GameObject* o, Vec3 to) {
    std::weak_ptr<GameObject> w = o->weak_from_this();
    return [w, to] {
        auto obj = w.lock();
        Vec3 from = obj ? obj->localPosition() : Vec3{};
        return std::function<void(float)>([w, from, to](float t) {
            if (auto o = w.lock()) o->setLocalPosition(lerp(from, to, t));
        });
    };
}

Tween::Begin TweenManager::moveLocalYStep(GameObject* o, float y) {
    std::weak_ptr<GameObject> w = o->weak_from_this();
    return [w, y] {
        auto obj = w.lock();
        Vec3 from = obj ? obj->localPosition() : Vec3{};
        return std::function<void(float)>([w, from, y](float t) {
            // x and z are read afresh at each application, so another tween may drive them at the
            // same time.
            if (auto o = w.lock())
                o->setLocalPosition({o->localPosition().x, lerp(from.y, y, t), o->localPosition().z});
        });
    };
}

Tween::Begin TweenManager::rotateZStep(GameObject* o, float degrees) {
    std::weak_ptr<GameObject> w = o->weak_from_this();
    return [w, degrees] {
        auto obj = w.lock();
        float from = obj ? obj->rotation() : 0;
        // The shortest way round, as a rotation tween in local space goes.
        float delta = std::fmod(degrees - from, 360.0f);
        // From 350 to 10 the difference is -340, which becomes 20: the object turns on to 370
        // instead of back through 340 degrees.
        if (delta > 180) delta -= 360;
        if (delta < -180) delta += 360;
        return std::function<void(float)>([w, from, delta](float t) {
            if (auto o = w.lock()) o->setRotation(from + delta * t);
        });
    };
}

std::shared_ptr<Tween> TweenManager::moveLocal(GameObject* o, Vec3 to, double d) {
    auto t = create(o);
    t->then(d, moveLocalStep(o, to));
    return t;
}

std::shared_ptr<Tween> TweenManager::moveLocalX(GameObject* o, float x, double d) {
    auto t = create(o);
    std::weak_ptr<GameObject> w = o->weak_from_this();
    t->then(d, [w, x] {
        auto obj = w.lock();
        float from = obj ? obj->localPosition().x : 0;
        return std::function<void(float)>([w, from, x](float k) {
            if (auto o = w.lock()) o->setLocalPosition({lerp(from, x, k), o->localPosition().y, o->localPosition().z});
        });
    });
    return t;
}

std::shared_ptr<Tween> TweenManager::moveLocalY(GameObject* o, float y, double d) {
    auto t = create(o);
    t->then(d, moveLocalYStep(o, y));
    return t;
}

std::shared_ptr<Tween> TweenManager::rotateZ(GameObject* o, float degrees, double d) {
    auto t = create(o);
    t->then(d, rotateZStep(o, degrees));
    return t;
}

}  // namespace engine

// Weak references to engine objects. A reference to a destroyed object, or to one whose
// destruction has been requested, reads as none, so game code never touches a dead object.
#pragma once
#include <memory>

namespace engine {

// Anything that can be destroyed by the engine carries this flag.
class Destroyable {
public:
    virtual ~Destroyable() = default;
    bool isDestroyed() const { return destroyed_; }

protected:
    friend class World;
    friend class GameObject;
    bool destroyed_ = false;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(const std::shared_ptr<T>& p) : weak_(p) {}
    template <class U>
    Ref(const Ref<U>& other) : weak_(other.weak()) {}

    T* get() const {
        auto p = weak_.lock();
        if (!p || p->isDestroyed()) return nullptr;
        return p.get();
    }
    std::shared_ptr<T> lock() const {
        auto p = weak_.lock();
        return p && !p->isDestroyed() ? p : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    const std::weak_ptr<T>& weak() const { return weak_; }
    void reset() { weak_.reset(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    std::weak_ptr<T> weak_;
};

template <class T, class U>
Ref<T> refCast(const Ref<U>& r) {
    return Ref<T>(std::dynamic_pointer_cast<T>(r.lock()));
}

}  // namespace engine

// Scene objects: a name, an own active flag, a parent, ordered children, a rectangle
// transform in design units and the attached components in attach order.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/math.h"
#include "platform/ref.h"
#include "platform/value.h"

namespace engine {

class World;
class Component;

// The rectangle layout of an object, in design units, relative to its parent's rectangle.
// The parent's pivot point is the origin of the local space; y grows upwards.
struct RectTransform {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};
    Vec2 pivot{0.5f, 0.5f};
    float z = 0;
    Vec3 scale{1, 1, 1};
    float rotation = 0;  // degrees about z, counter-clockwise
};

class GameObject : public Destroyable, public std::enable_shared_from_this<GameObject> {
public:
    GameObject(World& world, std::string name);
    ~GameObject() override;
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    World& world() const { return *world_; }
    const std::string& name() const { return name_; }
    void setName(std::string name);

    // Active flags. An inactive object and all its descendants are neither drawn nor hit.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    // Hierarchy.
    GameObject* parent() const { return parent_; }
    // Re-parents, keeping the world position; none detaches to the scene root.
    void setParent(GameObject* newParent, bool keepWorldPosition = true);
    const std::vector<std::shared_ptr<GameObject>>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    GameObject* child(int index) const;
    int siblingIndex() const;
    void setSiblingIndex(int index);
    void setAsLastSibling();
    // The first direct child of that name, active or not.
    GameObject* findChild(std::string_view name) const;
    // A path of names separated by "/", direct children at each step.
    GameObject* find(std::string_view path) const;
    std::string path() const;
    bool isDescendantOf(const GameObject* ancestor) const;

    // Layout.
    RectTransform& rect() { return rect_; }
    const RectTransform& rect() const { return rect_; }
    Vec3 localPosition() const;
    void setLocalPosition(Vec3 p);
    Vec3 position() const;  // world position of the pivot
    void setPosition(Vec3 p);
    Vec3 localScale() const { return rect_.scale; }
    void setLocalScale(Vec3 s) { rect_.scale = s; }
    float rotation() const { return rect_.rotation; }
    void setRotation(float degrees) { rect_.rotation = degrees; }
    Vec2 size() const;       // own size in local units
    Rect localRect() const;  // own rectangle in own space (origin at the pivot)
    // Stretches to fill the parent: anchors (0,0)-(1,1), offsets 0, pivot centre, no rotation, scale 1.
    void stretchToFill();
    // Maps a point of this object's space to world space and back.
    Vec2 toWorld(Vec2 local) const;
    Vec2 toLocal(Vec2 world) const;
    float worldScaleX() const;
    float worldRotation() const;

    // Components.
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }
    Component* addComponent(std::string_view className);
    template <class T>
    T* addComponent();
    template <class T>
    T* getComponent() const;
    template <class T>
    std::vector<T*> getComponents() const;
    Component* getComponentByClassName(std::string_view className) const;
    void removeComponent(Component* c);

    Ref<GameObject> ref() { return Ref<GameObject>(shared_from_this()); }

private:
    friend class World;
    friend class SceneLoader;
    Component* attach(std::shared_ptr<Component> c);
    void refreshActive(bool parentActive);
    bool isAttachedRoot() const;
    Vec2 parentSize() const;
    Vec2 anchorReference() const;
    // One level of the layout at a time, from the parent's own rectangle (the design screen
    // for a root), for walks down the hierarchy that have worked out the parent already.
    Rect parentRect() const;
    Vec2 sizeWithin(Vec2 parentSize) const;
    Rect localRectWithin(Vec2 parentSize) const;
    Vec2 anchorReferenceIn(const Rect& parentRect) const;
    Vec2 fromParentSpace(Vec2 inParent, const Rect& parentRect) const;
    // Calls visit(level, its parent's own rectangle) for each ancestor and then this object.
    template <class Visit>
    void fromRootDown(Visit&& visit) const;

    World* world_;
    std::string name_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    GameObject* parent_ = nullptr;
    std::vector<std::shared_ptr<GameObject>> children_;
    std::vector<std::shared_ptr<Component>> components_;
    RectTransform rect_;
    bool persistent_ = false;  // kept across scene loads
    bool named_ = false;       // in the world's objects by name
    int sceneGeneration_ = 0;
};

}  // namespace engine

#include "platform/component.h"

namespace engine {

template <class T>
T* GameObject::addComponent() {
    return static_cast<T*>(attach(Component::make<T>()));
}

template <class T>
T* GameObject::getComponent() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroyed()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get()); t && !c->isDestroyed()) out.push_back(t);
    return out;
}

}  // namespace engine

// Handles to scene objects and components that know when their target is gone.
//
// A `Ref<T>` is what game code keeps instead of a pointer. It tests false once its target has
// been destroyed; `->` on a dead handle throws `DeadReference`, which the engine catches around
// every component callback, logs with the object's name, and carries on with the next callback.
//
// Ownership: a handle never owns. Scene objects are owned by their parent (or their scene), and
// components by their object. Each target carries a shared life token; the handle shares it.
//
// Copies of templates: while the engine copies a template tree, every handle copied along with a
// component is recorded; when the copy is complete, handles that pointed inside the template
// are pointed at the matching objects and components of the copy (see SceneObject::copyTree).
#pragma once

// ---- Includes -------------------------------------------------------------------------------
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace sk {

class SceneObject;
class Component;

// ---- Types ----------------------------------------------------------------------------------

// Shared between a target and its handles; `alive` goes false when the target is destroyed.
struct LifeToken {
    bool alive = true;
};

// Thrown by `->` and `*` on a handle whose target is gone (or that never had one).
class DeadReference : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class RefBase;

// Collects handles copied during a template copy, and maps originals to copies afterwards.
class CloneRemap {
  public:
    virtual ~CloneRemap() = default;
    virtual void record(RefBase* ref) = 0;
    // The copy of `original` if it belongs to the copied tree, else nullptr.
    virtual SceneObject* objectCopyOf(const LifeToken* original) const = 0;
    virtual Component* componentCopyOf(const LifeToken* original) const = 0;
};

// The remap of the template copy in progress on this thread, or nullptr.
CloneRemap*& activeCloneRemap();

class RefBase {
  public:
    virtual ~RefBase() = default;
    // Points the handle at the copy of its target when the target was part of the copied tree.
    virtual void remap(const CloneRemap& remap) = 0;

  protected:
    static void noteCopy(RefBase* ref) {
        if (CloneRemap* r = activeCloneRemap()) r->record(ref);
    }
};

// ---- Ref --------------------------------------------------------------------------------------

template <class T>
class Ref final : public RefBase {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { reset(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : ptr_(other.raw()), life_(other.token()) {
        noteCopy(this);
    }
    Ref(const Ref& other) : ptr_(other.ptr_), life_(other.life_) { noteCopy(this); }
    Ref& operator=(const Ref& other) {
        ptr_ = other.ptr_;
        life_ = other.life_;
        return *this;
    }
    Ref& operator=(T* target) {
        reset(target);
        return *this;
    }

    // True while the target exists.
    bool alive() const { return ptr_ && life_ && life_->alive; }
    explicit operator bool() const { return alive(); }
    // The target, or nullptr when it is gone.
    T* get() const { return alive() ? ptr_ : nullptr; }
    T* operator->() const { return &**this; }
    T& operator*() const {
        if (!alive()) throw DeadReference(std::string("use of a destroyed or unset ") + kindName());
        return *ptr_;
    }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

    // For the engine: the pointer and token as they are, dead or not.
    T* raw() const { return ptr_; }
    const std::shared_ptr<LifeToken>& token() const { return life_; }

    void remap(const CloneRemap& remap) override {
        if (!life_) return;
        if constexpr (std::is_same_v<T, SceneObject>) {
            if (SceneObject* copy = remap.objectCopyOf(life_.get())) reset(copy);
        } else {
            if (Component* copy = remap.componentCopyOf(life_.get())) {
                if (T* typed = dynamic_cast<T*>(copy)) reset(typed);
            }
        }
    }

  private:
    void reset(T* target);
    static const char* kindName() {
        return std::is_same_v<T, SceneObject> ? "scene object" : "component";
    }

    T* ptr_ = nullptr;
    std::shared_ptr<LifeToken> life_;
};

}  // namespace sk

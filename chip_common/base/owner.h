// Ownership: whatever is acquired has an object whose destructor releases it.
#pragma once

#include <vemo/types.h>

#include <cstddef>
#include <new>
#include <utility>

namespace vemo {

// The base of an object that the platform knows by its address.
class Pinned {
public:
    constexpr Pinned() = default;
    Pinned(const Pinned&) = delete;
    Pinned& operator=(const Pinned&) = delete;
};

// Owns a pointer, which `release` gives back.
template <typename T, auto release>
class Handle {
public:
    constexpr Handle() = default;
    constexpr explicit Handle(T* object) : _object(object) {}
    Handle(Handle&& other) : _object(other.Leak()) {}
    Handle& operator=(Handle&& other) {
        Reset(other.Leak());
        return *this;
    }
    ~Handle() { Reset(); }

    explicit operator bool() const { return _object != nullptr; }
    T* Get() const { return _object; }
    T* operator->() const { return _object; }
    auto& operator*() const { return *_object; }

    void Reset(T* object = nullptr) {
        if (T* old = std::exchange(_object, object)) {
            release(old);
        }
    }
    // Hands the pointer to the caller, who now has to release it.
    [[nodiscard]] T* Leak() { return std::exchange(_object, nullptr); }

private:
    T* _object = nullptr;
};

// Room for a T in a global. The module runs no static constructors or destructors, so state that has owners in it is
// made by a start-up step and destroyed by a shutdown step:
//
//     constinit Slot<Nodes> gNodes;      gNodes.Emplace();      gNodes.Reset();
template <typename T>
class Slot : Pinned {
public:
    template <typename... Arguments>
    T& Emplace(Arguments&&... arguments) {
        Reset();
        T* object = new (_storage) T(std::forward<Arguments>(arguments)...);
        _filled = true;
        return *object;
    }
    void Reset() {
        if (_filled) {
            Object()->~T();
            _filled = false;
        }
    }

    explicit operator bool() const { return _filled; }
    T* Get() { return _filled ? Object() : nullptr; }
    T* operator->() { return Get(); }
    T& operator*() { return *Get(); }

private:
    T* Object() { return std::launder(reinterpret_cast<T*>(_storage)); }

    alignas(T) std::byte _storage[sizeof(T)] = {};
    bool _filled = false;
};

// Runs an action at the end of the scope, unless it was cancelled: the undo of a set-up that may still fail.
template <typename Action>
class [[nodiscard]] ScopeExit : Pinned {
public:
    explicit ScopeExit(Action action) : _action(std::move(action)) {}
    ~ScopeExit() {
        if (_armed) {
            _action();
        }
    }

    void Cancel() { _armed = false; }

private:
    Action _action;
    bool _armed = true;
};

}  // namespace vemo

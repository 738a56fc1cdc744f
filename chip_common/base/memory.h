// Owners of kernel memory and of contiguous memory for the hardware.
#pragma once

#include <platform/memory.h>

#include <cstring>
#include <span>
#include <type_traits>

#include "base/owner.h"

namespace vemo {

constexpr u32 PhysicalOf(BusAddr bus) {
    return Raw(bus) + CAM_OS_DRAM_BASE;
}

constexpr BusAddr BusOf(u32 physical) {
    return BusAddr{physical - CAM_OS_DRAM_BASE};
}

// Zeroes a plain record in place; assigning `{}` to a large one would build a copy on the stack.
template <typename T>
requires std::is_trivially_copyable_v<T>
void Clear(T& record) {
    std::memset(static_cast<void*>(&record), 0, sizeof record);
}

template <typename T>
void Delete(T* object) {
    if (object != nullptr) {
        object->~T();
        CamOsMemRelease(object);
    }
}

template <typename T>
using Owned = Handle<T, Delete<T>>;

// A new T, or an empty owner when there is no memory. Thread context.
template <typename T, typename... Arguments>
Owned<T> New(Arguments&&... arguments) {
    static_assert(alignof(T) <= 8);
    void* block = CamOsMemAlloc(sizeof(T));
    return Owned<T>(block != nullptr ? new (block) T(std::forward<Arguments>(arguments)...) : nullptr);
}

// A zeroed array of plain elements whose length is known at run time.
template <typename T>
requires std::is_trivially_copyable_v<T>
class Buffer {
public:
    constexpr Buffer() = default;
    // Empty when there is no memory. Thread context.
    explicit Buffer(size_t count) : _elements(static_cast<T*>(CamOsMemCalloc(count, sizeof(T)))), _count(count) {}

    explicit operator bool() const { return static_cast<bool>(_elements); }
    T* data() const { return _elements.Get(); }
    size_t size() const { return _elements ? _count : 0; }
    T* begin() const { return data(); }
    T* end() const { return data() + size(); }
    T& operator[](size_t index) const { return data()[index]; }
    std::span<T> Span() const { return {data(), size()}; }

private:
    Handle<T, CamOsMemRelease> _elements;
    size_t _count = 0;
};

// Zeroed, contiguous memory that the hardware can reach.
class DirectMemory {
public:
    constexpr DirectMemory() = default;
    // Empty when there is no memory. Thread context.
    DirectMemory(const char* name, u32 size) {
        if (CamOsDirectMemAlloc(name, size, &_virt, nullptr, &_bus) == CAM_OS_OK) {
            _size = size;
        }
    }
    DirectMemory(DirectMemory&& other) { Swap(other); }
    DirectMemory& operator=(DirectMemory other) {
        Swap(other);
        return *this;
    }
    ~DirectMemory() {
        if (_size != 0) {
            CamOsDirectMemRelease(_virt, _size);
        }
    }

    explicit operator bool() const { return _size != 0; }
    u8* data() const { return static_cast<u8*>(_virt); }
    u32 size() const { return _size; }
    std::span<u8> Span() const { return {data(), _size}; }
    BusAddr Bus() const { return _bus; }
    u32 Physical() const { return PhysicalOf(_bus); }
    void Flush() const { CamOsMemFlush(_virt, _size); }

private:
    void Swap(DirectMemory& other) {
        std::swap(_virt, other._virt);
        std::swap(_bus, other._bus);
        std::swap(_size, other._size);
    }

    void* _virt = nullptr;
    BusAddr _bus{};
    u32 _size = 0;
};

}  // namespace vemo

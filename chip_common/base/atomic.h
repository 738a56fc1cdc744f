// A word that threads and interrupt handlers share without a lock.
#pragma once

#include <platform/bus.h>

#include <type_traits>

#include "base/owner.h"

namespace vemo {

// Every operation is sequentially consistent, and on the host a place where another thread may run.
template <typename T>
class Atomic : Pinned {
public:
    constexpr Atomic(T value = T{}) : _value(value) {}

    T Load() const { return __atomic_load_n(Word(), kOrder); }
    void Store(T value) { __atomic_store_n(Word(), value, kOrder); }
    T Exchange(T value) { return __atomic_exchange_n(Word(), value, kOrder); }
    // Stores `desired` when the word holds `expected`, and answers whether it did.
    bool CompareExchange(T expected, T desired) {
        return __atomic_compare_exchange_n(Word(), &expected, desired, false, kOrder, kOrder);
    }

    // These answer the new value.
    T Add(T amount) { return __atomic_add_fetch(Word(), amount, kOrder); }
    T Subtract(T amount) { return __atomic_sub_fetch(Word(), amount, kOrder); }
    T SetBits(T bits) { return __atomic_or_fetch(Word(), bits, kOrder); }
    T ClearBits(T bits) { return __atomic_and_fetch(Word(), ~bits, kOrder); }

private:
    static constexpr int kOrder = __ATOMIC_SEQ_CST;

    T* Word() const {
        CamOsPreemptionPoint();
        return &_value;
    }

    // Both machines align a scalar to its size, which is all that the atomic instructions need.
    static_assert(std::is_scalar_v<T>);
    mutable T _value;
};

}  // namespace vemo

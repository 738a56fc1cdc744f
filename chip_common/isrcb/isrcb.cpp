#include "isrcb/isrcb.h"

#include "base/atomic.h"
#include "module/steps.h"

// Handlers read a slot while other CPUs fill and empty it, and nobody takes a lock.
struct ISRCB_Slot {
    vemo::Atomic<u32> argument;
    vemo::Atomic<ISRCB_Callback> callback;
    // Counts up when the slot is claimed and when it is given back, so it is odd while the slot is taken.
    vemo::Atomic<u32> tenure;

    bool Claim() {
        const u32 seen = tenure.Load();
        return seen % 2 == 0 && tenure.CompareExchange(seen, seen + 1);
    }

    void Empty() {
        if (callback.Exchange(nullptr) != nullptr) {
            tenure.Add(1);
        }
    }

    // A slot that changes hands meanwhile is skipped: its callback could get the next owner's argument.
    void Call() const {
        if (callback.Load() == nullptr) {
            return;
        }
        const u32 seen = tenure.Load();
        const ISRCB_Callback function = callback.Load();
        const u32 value = argument.Load();
        if (function != nullptr && tenure.Load() == seen) {
            function(value);
        }
    }
};

namespace {

constexpr u32 kSlotsPerSource = 8;

constinit ISRCB_Slot gSlots[ISRCB_ID_COUNT][kSlotsPerSource];

}  // namespace

int ISRCB_EarlyInit() {
    for (auto& source : gSlots) {
        for (ISRCB_Slot& slot : source) {
            slot.Empty();
        }
    }
    return 0;
}

ISRCB_Handle ISRCB_RegisterCallback(ISRCB_ID id, ISRCB_Callback callback, u32 argument) {
    if (id >= ISRCB_ID_COUNT || callback == nullptr) {
        return nullptr;
    }
    for (ISRCB_Slot& slot : gSlots[id]) {
        if (slot.Claim()) {
            slot.argument.Store(argument);
            slot.callback.Store(callback);
            return &slot;
        }
    }
    return nullptr;
}

void ISRCB_UnRegisterCallback(ISRCB_Handle handle) {
    if (handle != nullptr) {
        handle->Empty();
    }
}

void ISRCB_Proc(ISRCB_ID id) {
    if (id >= ISRCB_ID_COUNT) {
        return;
    }
    for (const ISRCB_Slot& slot : gSlots[id]) {
        slot.Call();
    }
}

#include "isrcb/isrcb.h"

#include "base/atomic.h"
#include "module/steps.h"

// Handlers read a slot while other CPUs fill and empty it, and nobody takes a lock.
struct ISRCB_Slot {
    vemo::Atomic<u32> argument;
    vemo::Atomic<ISRCB_Callback> callback;
    // Counts the phases of the slot's tenures, four to each: free, taken, being emptied, and one spare so that the
    // count wraps cleanly. A handler calls only in a tenure that it saw taken from start to end.
    vemo::Atomic<u32> tenure;

    static constexpr u32 kPhases = 4;
    static constexpr u32 kFree = 0;
    static constexpr u32 kTaken = 1;

    bool Claim() {
        const u32 seen = tenure.Load();
        return seen % kPhases == kFree && tenure.CompareExchange(seen, seen + 1);
    }

    // The callback goes before the argument, and the slot is free again only after both.
    void Empty() {
        if (callback.Exchange(nullptr) != nullptr) {
            tenure.Add(1);
            argument.Store(0);
            tenure.Add(kPhases - 2);
        }
    }

    // A slot that changes hands meanwhile is skipped: its callback could get the next owner's argument, or none.
    void Call() const {
        if (callback.Load() == nullptr) {
            return;
        }
        const u32 seen = tenure.Load();
        if (seen % kPhases != kTaken) {
            return;
        }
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

// Event groups: how timers and interrupts hand work to a thread.
#include <array>

#include "base/atomic.h"
#include "base/engine_os.h"
#include "base/sync.h"
#include "hdmitx/os.h"

namespace vemo::hdmitx {
namespace {

constexpr u32 kGroupCount = 4;
// Ids are this base plus the index in the table, so the four groups have 0x76540000 to 0x76540003.
constexpr u32 kFirstGroupId = 0x76540000;

struct EventGroup {
    Atomic<bool> used;  // changes under the table's lock, as `waiters` does
    u32 waiters = 0;
    Atomic<u32> bits;  // changes under `lock`
    SpinLock lock;
    WaitQueue queue;
};

constinit SpinLock gTableLock;
constinit std::array<EventGroup, kGroupCount> gGroups;

// The unsigned subtraction lets one comparison reject ids on both sides of the range. Id
// 0x76540002 gives index 2, while id 0 wraps to 0x89AC0000 and is refused.
EventGroup* Find(s32 id) {
    const u32 index = static_cast<u32>(id) - kFirstGroupId;
    return index < kGroupCount && gGroups[index].used.Load() ? &gGroups[index] : nullptr;
}

void ClearBits(EventGroup& group) {
    const Guard guard(group.lock);
    group.bits.Store(0);
}

// A group that has a waiter cannot be deleted.
EventGroup* JoinWaiters(s32 id) {
    const Guard guard(gTableLock);
    // The lookup and the count share one hold of the table lock, so a deletion cannot slip in
    // between them.
    EventGroup* group = Find(id);
    if (group != nullptr) {
        ++group->waiters;
    }
    return group;
}

void LeaveWaiters(EventGroup& group) {
    const Guard guard(gTableLock);
    --group.waiters;
}

}  // namespace
}  // namespace vemo::hdmitx

using namespace vemo;
using namespace vemo::hdmitx;

// The table is ready as the module is loaded.
u32 DrvHdmitxOsInit() {
    return true;
}

s32 DrvHdmitxOsCreateEventGroup(const char*) {
    const Guard guard(gTableLock);
    for (u32 index = 0; index < kGroupCount; ++index) {
        if (!gGroups[index].used.Load()) {
            // Cleared before the group is marked as used, so that a reused group does not begin
            // with the bits of its last owner.
            ClearBits(gGroups[index]);
            gGroups[index].used.Store(true);
            return static_cast<s32>(kFirstGroupId + index);
        }
    }
    return kOsObjectNone;
}

u32 DrvHdmitxOsDeleteEventGroup(s32 id) {
    const Guard guard(gTableLock);
    EventGroup* group = Find(id);
    if (group == nullptr) {
        return false;
    }
    if (group->waiters != 0) {
        CamOsPrintf("\033[35m[%s][%d] EventGroup Delete FAIL : Event was still waiting.\033[m\n", __func__, __LINE__);
        return false;
    }
    group->used.Store(false);
    return true;
}

u32 DrvHdmitxOsSetEvent(s32 id, u32 bits) {
    EventGroup* group = Find(id);
    if (group == nullptr) {
        return false;
    }
    {
        // The bits are set before the wake, so a woken waiter finds them when it checks its
        // condition.
        const Guard guard(group->lock);
        group->bits.SetBits(bits);
    }
    group->queue.WakeAll();
    return true;
}

u32 DrvHdmitxOsGetEvent(s32 id) {
    const EventGroup* group = Find(id);
    // An unknown id and a group with no bits set both give 0.
    return group != nullptr ? group->bits.Load() : 0;
}

// A zero mask or an unknown id fails at once, with *bits at 0.
u32 DrvHdmitxOsWaitEvent(s32 id, u32 mask, u32* bits, u32 mode, u32 timeoutMs) {
    *bits = 0;
    EventGroup* group = mask != 0 ? JoinWaiters(id) : nullptr;
    if (group == nullptr) {
        return false;
    }
    // Runs on every way out below, so the group becomes deletable again after a failure too.
    const ScopeExit leave([&] { LeaveWaiters(*group); });
    // With mask 0x3 and only 0x1 set, HDMITX_WAIT_ANY is satisfied because 0x1 is not zero.
    // Without it the wait goes on, because 0x1 differs from 0x3.
    const auto suffice = [&](u32 seen) { return (mode & HDMITX_WAIT_ANY) != 0 ? seen != 0 : seen == mask; };

    // A timeout of 0 only polls.
    if (timeoutMs != 0) {
        group->queue.WaitUntil([&] { return suffice(group->bits.Load() & mask); },
                               timeoutMs == HDMITX_WAIT_FOREVER ? CAM_OS_WAIT_FOREVER : timeoutMs);
    }

    // The bits are read again under the lock, because another waiter may have cleared them since
    // the wake. In that case the call fails, and *bits holds whatever part of the mask is still
    // set.
    const Guard guard(group->lock);
    *bits = group->bits.Load() & mask;
    if (!suffice(*bits)) {
        return false;
    }
    if ((mode & HDMITX_WAIT_AND_CLEAR) != 0) {
        // Clears just the bits being handed out. Those outside the mask stay for other waiters.
        group->bits.ClearBits(*bits);
    }
    return true;
}

/*
 * Keeps a lock word for each codec link in chip registers, where zero means free and a held word
 * joins a marker with its owner's number. Each read or change happens under the chip's semaphore,
 * held by a scoped object. Set looks at the word again under the semaphore, so a lock that changed
 * hands since the caller's Get is neither overwritten nor released. Without the semaphore, Get
 * answers Foreign and Set does nothing, so callers keep away from the link.
 */
#include "vpe/hal/vantor6/handshake_locks.h"

#include "base/owner.h"
#include "base/time.h"
#include "vpe/hal/log.h"
#include "vpe/hal/vantor6/registers.h"

namespace vemo::vpe {
namespace {

constexpr const char* kLogTag = "HAL_SCL";

struct Lock {
    Reg word;
    const char* whenFree;
};

constexpr Lock kJpeLock{Reg::AtOffset(0x122180), "W/O Locked Jpe"};
constexpr Lock kJpdLock{Reg::AtOffset(0x122280), "W/O Locked Jpd"};
constexpr Lock kVencLock{Reg::AtOffset(0x122380), "W/O Locked Venc"};

// Its low four bits are clear and leave room for the owner: port 2 holds a lock as 0xBE12.
constexpr u16 kHeldMarker = 0xBE10;
constexpr Bits kOwner{0, 3};

// Holds the chip's semaphore, which guards the lock words, to the end of the scope.
class HardwareSemaphore : Pinned {
public:
    HardwareSemaphore() {
        const auto isHeld = [] { return kChip.Read(kHolder.reg) == kCpu; };
        // Writes a request and reads it back to see whether it was granted. The last isHeld
        // catches a grant to the final request.
        _held = Retry(kMostRequests, isHeld, [] { kChip.Set(kHolder, kCpu); }) || isHeld();
        if (!_held) {
            SCL_ERROR("Can't get Lock");
        }
    }
    ~HardwareSemaphore() {
        if (_held) {
            kChip.Set(kHolder, 0);
        }
    }

    explicit operator bool() const { return _held; }

private:
    static constexpr Field<> kHolder = FieldAt(0x10030A, {0, 1});
    static constexpr u32 kCpu = 1;
    static constexpr u32 kMostRequests = 65'537;

    bool _held;
};

LockState StateOf(const Lock& lock, u32 owner) {
    // Call only with the semaphore held. A word that is neither zero nor marked counts as Foreign.
    const u16 word = kChip.Read(lock.word);
    if (word == 0) {
        return LockState::Free;
    }
    return (word & kHeldMarker) == kHeldMarker && kOwner.Get(word) == owner ? LockState::Ours : LockState::Foreign;
}

void Set(const Lock& lock, u32 owner, bool take) {
    const HardwareSemaphore semaphore;
    if (semaphore && StateOf(lock, owner) == (take ? LockState::Free : LockState::Ours)) {
        kChip.Write(lock.word, take ? kHeldMarker | owner : 0);
    }
}

LockState Get(const Lock& lock, u32 owner) {
    const HardwareSemaphore semaphore;
    const LockState state = semaphore ? StateOf(lock, owner) : LockState::Foreign;
    if (state == LockState::Free) {
        HAL_TRACE(kTraceDetails, "%s", lock.whenFree);
    }
    return state;
}

}  // namespace

void HalSclHwSetJpeLock(u32 port, bool lock) {
    Set(kJpeLock, port, lock);
}

void HalSclHwSetVencLock(u32 port, bool lock) {
    Set(kVencLock, port, lock);
}

void HalSclHwSetJpdLock(HalSclInputMode input, bool lock) {
    Set(kJpdLock, Raw(input), lock);
}

LockState HalSclHwGetJpeLock(u32 port) {
    return Get(kJpeLock, port);
}

LockState HalSclHwGetVencLock(u32 port) {
    return Get(kVencLock, port);
}

LockState HalSclHwGetJpdLock(HalSclInputMode input) {
    return Get(kJpdLock, Raw(input));
}

}  // namespace vemo::vpe

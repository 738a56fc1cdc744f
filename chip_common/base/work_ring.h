// A ring of work that any context posts and one thread takes, in order.
#pragma once

#include <platform/sync.h>

#include <algorithm>

#include "base/atomic.h"
#include "base/owner.h"
#include "base/sync.h"

namespace vemo {

// `Entry` has a `bool valid`, which a post sets and a take clears. The entries are the owner's; the ring is only
// pointed at them. The posting and the taking side meet only in the pending count, so an interrupt never waits for
// the thread. What resets the ring or points it elsewhere takes both locks.
template <typename Entry, u32 kEntries>
class WorkRing : Pinned {
public:
    static constexpr u32 kSize = kEntries;
    static constexpr s32 kNoRing = -1;
    static constexpr s32 kFull = -2;
    static constexpr s32 kNone = -1;

    // The semaphore that every post raises. Nobody may be waiting on it.
    void OpenSemaphore() { CamOsTsemInit(&_posted, 0); }
    void CloseSemaphore() { CamOsTsemDeinit(&_posted); }
    // Answers what CamOsTsemTimedDown answers.
    int Wait(u32 milliseconds) { return CamOsTsemTimedDown(&_posted, milliseconds); }
    void Wake() { CamOsTsemUp(&_posted); }

    // Answers the entries now pending, kNoRing or kFull. Any context.
    s32 Post(const Entry& entry) {
        const Guard guard(_postLock);
        if (_ring == nullptr) {
            return kNoRing;
        }
        if (_pending.Load() >= kEntries) {
            return kFull;
        }
        _ring[_writeIndex] = entry;
        _ring[_writeIndex].valid = true;
        _writeIndex = (_writeIndex + 1) % kEntries;
        const u32 pending = _pending.Add(1);
        Wake();
        return static_cast<s32>(pending);
    }

    // Takes the oldest entry. Answers the entries still pending, or kNone.
    s32 Take(Entry& entry) {
        const Guard guard(_takeLock);
        if (_pending.Load() == 0 || !_ring[_readIndex].valid) {
            return kNone;
        }
        entry = _ring[_readIndex];
        _ring[_readIndex].valid = false;
        _readIndex = (_readIndex + 1) % kEntries;
        return static_cast<s32>(_pending.Subtract(1));
    }

    // Drops what is pending and goes on with `ring`, kEntries long. Null makes every post fail.
    void Use(Entry* ring) {
        const Guard take(_takeLock);
        const Guard post(_postLock);
        _ring = ring;
        Clear();
    }

    // Drops what is pending.
    void Flush() {
        const Guard take(_takeLock);
        const Guard post(_postLock);
        Clear();
    }

    u32 Pending() const { return _pending.Load(); }
    Entry* Entries() const { return _ring; }

private:
    // Both locks are held.
    void Clear() {
        _pending.Store(0);
        _writeIndex = 0;
        _readIndex = 0;
        if (_ring != nullptr) {
            std::fill_n(_ring, kEntries, Entry{});
        }
    }

    SpinLock _postLock;
    u32 _writeIndex = 0;

    Mutex _takeLock;
    u32 _readIndex = 0;

    Atomic<u32> _pending;
    CamOsTsem _posted{};
    Entry* _ring = nullptr;
};

}  // namespace vemo

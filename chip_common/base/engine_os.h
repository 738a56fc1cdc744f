// What the OS layers of the display, the HDMI transmitter and the graphics engine have in common: their task, mutex
// and semaphore records. Messages bear the caller's name.
#pragma once

#include <platform/sync.h>

#include "base/caller.h"
#include "base/clock.h"

namespace vemo {

// The state word of the task and mutex records.
constexpr s32 kOsObjectLive = 1;
constexpr s32 kOsObjectNone = -1;

// A thread of ordinary priority, in a record that its client owns. Without `wake` it sleeps and `state` is left alone.
bool CreateOsTask(s32& state, void*& thread, void* (*entry)(void*), void* argument, const char* name, bool wake,
                  Caller caller = {});
bool DestroyOsTask(s32& state, void* thread, Caller caller = {});

// A mutex that is created and destroyed by hand, in a record that its client owns. These report what the platform
// refuses.
bool CreateOsMutex(s32& state, CamOsMutex& mutex, Caller caller = {});
bool DestroyOsMutex(s32& state, CamOsMutex& mutex, Caller caller = {});
bool LockOsMutex(CamOsMutex& mutex, Caller caller = {});
bool UnlockOsMutex(CamOsMutex& mutex, Caller caller = {});

// A semaphore that is created and destroyed by hand, in a record that its client owns. These report what the platform
// refuses.
bool CreateOsSemaphore(s32& state, CamOsTsem& semaphore, u32 count, Caller caller = {});
bool DestroyOsSemaphore(s32& state, CamOsTsem& semaphore, Caller caller = {});

// The same as the mutex functions, with a record of its own.
class OsMutex : Pinned {
public:
    bool Create(Caller caller = {}) { return CreateOsMutex(_state, _mutex, caller); }
    bool Destroy(Caller caller = {}) { return DestroyOsMutex(_state, _mutex, caller); }
    bool Lock(Caller caller = {}) { return LockOsMutex(_mutex, caller); }
    bool Unlock(Caller caller = {}) { return UnlockOsMutex(_mutex, caller); }
    bool IsLive() const { return _state == kOsObjectLive; }

private:
    s32 _state = 0;
    CamOsMutex _mutex{};
};

}  // namespace vemo

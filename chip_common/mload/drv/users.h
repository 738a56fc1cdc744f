// What the exported interface shares with the debug device.
#pragma once

#include <vemo/mload.h>

#include "base/atomic.h"
#include "base/page_writer.h"

namespace vemo::mload {

enum Domain : u32 {
    kScalerDomain = 0x01,
    kIspDomain = 0x02,
    kUnitTestMode = 0x80,  // both domains, and only for the unit-test handle
};
extern constinit Atomic<u32> g_iIoctl_Mload_Domain;

// The debug device's handle while the device is open. Others only compare it with their own.
extern constinit Atomic<IspMloadHandle*> gUnitTestHandle;

// Frees every handle and forgets the allocator.
void ReleaseAllUsers();

void ShowHandles(PageWriter& page);
// Also stops the recording, so that what led up to a fault stays there.
void ShowLoadHistory(PageWriter& page);

}  // namespace vemo::mload

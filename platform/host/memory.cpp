// Kernel memory, direct memory and user copies.
#include <platform/memory.h>

#include <cstdlib>
#include <cstring>

#include "platform/host/system.h"

using namespace vemo;
using host::System;

// The count of objects handed out lets CamOsMemCacheDestroy notice those that were not given back.
struct CamOsMemCache {
    size_t objectSize;
    u32 objectsOut = 0;
};

namespace {

// A camera has little memory: a larger request is a size gone wrong, and fails.
constexpr size_t kLargestBlock = 256 << 20;

bool MayAllocate(size_t size) {
    System& system = System::The();
    system.scheduler.MaySleep("an allocation");
    // FailsNow is asked before the size is tested, so an oversized request also counts as an
    // allocation attempt.
    return !system.allocations.FailsNow() && size <= kLargestBlock;
}

// The range must lie within one registered region; two adjoining regions do not add up.
bool MayCopy(const CamUserMemory* user, size_t size) {
    System& system = System::The();
    system.scheduler.MaySleep("a user copy");
    system.scheduler.PreemptionPoint();
    if (system.userCopies.FailsNow()) {
        return false;
    }
    return std::ranges::any_of(system.userMemory, [&](std::span<const u8> region) {
        const uintptr_t offset = reinterpret_cast<uintptr_t>(user) - reinterpret_cast<uintptr_t>(region.data());
        // Written without a sum, so a huge size cannot overflow. In a region of 100 bytes, offset
        // 90 admits a size of 10 but not 11, and an address below the region wraps to a huge
        // offset and fails.
        return offset <= region.size() && size <= region.size() - offset;
    });
}

}  // namespace

void* CamOsMemAlloc(size_t size) {
    if (!MayAllocate(size)) {
        return nullptr;
    }
    // Blocks come zeroed. An empty request still takes one byte, so it gets an address of its own
    // to enter in the ledger.
    void* block = std::calloc(1, std::max<size_t>(size, 1));
    System::The().ledger.Add(block, sim::Format("%zu bytes of memory", size));
    return block;
}

void* CamOsMemCalloc(size_t count, size_t size) {
    size_t bytes;
    // A product that overflows gives null instead of a block smaller than the caller expects.
    return __builtin_mul_overflow(count, size, &bytes) ? nullptr : CamOsMemAlloc(bytes);
}

void CamOsMemRelease(void* block) {
    if (block == nullptr) {
        return;
    }
    System::The().scheduler.MaySleep("freeing memory");
    // The block is freed only if the ledger knew it, so a second release does not reach free.
    if (System::The().ledger.Remove(block, "a block of memory")) {
        std::free(block);
    }
}

CamOsMemCache* CamOsMemCacheCreate(const char* name, size_t objectSize) {
    // Checks the object size up front, although no object is allocated yet, so a cache of
    // oversized objects fails at creation.
    if (!MayAllocate(objectSize)) {
        return nullptr;
    }
    auto* cache = new CamOsMemCache{objectSize};
    System::The().ledger.Add(cache, sim::Format("the object cache %s", name));
    return cache;
}

void CamOsMemCacheDestroy(CamOsMemCache* cache) {
    if (cache == nullptr || !System::The().ledger.Remove(cache, "an object cache")) {
        return;
    }
    // The fault does not stop the destruction. Objects still out are blocks of their own, which
    // deleting the cache does not free.
    if (cache->objectsOut != 0) {
        sim::Fault("an object cache is destroyed with objects out");
    }
    delete cache;
}

void* CamOsMemCacheAlloc(CamOsMemCache* cache) {
    void* object = CamOsMemAlloc(cache->objectSize);
    // Adds 1 for a real object and 0 for a failed allocation; CamOsMemCacheFree ignores null in
    // the same way, which keeps the count balanced.
    cache->objectsOut += object != nullptr;
    return object;
}

void CamOsMemCacheFree(CamOsMemCache* cache, void* object) {
    cache->objectsOut -= object != nullptr;
    CamOsMemRelease(object);
}

// The caller must pass virt, while physical and bus may be null. On failure none of them is
// written.
int CamOsDirectMemAlloc(const char* name, u32 size, void** virt, u32* physical, BusAddr* bus) {
    if (!MayAllocate(size) || size == 0) {
        return CAM_OS_FAIL;
    }
    const std::string description = sim::Format("the direct memory %s", name != nullptr ? name : "");
    const sim::Memory::Buffer buffer = System::The().chip.memory.Allocate(size, description);
    // The virtual address is the key, because that is what CamOsDirectMemRelease receives.
    System::The().ledger.Add(buffer.data(), description);
    *virt = buffer.data();
    if (physical != nullptr) {
        *physical = buffer.Physical();
    }
    if (bus != nullptr) {
        *bus = buffer.bus;
    }
    return CAM_OS_OK;
}

int CamOsDirectMemRelease(void* virt, u32) {
    System& system = System::The();
    system.scheduler.MaySleep("freeing direct memory");
    // The model frees by bus address, so the virtual one is translated first. Memory is freed only
    // if both the ledger and the model know it; the size argument is not used.
    const std::optional<BusAddr> bus = system.chip.memory.BusOf(virt);
    if (!system.ledger.Remove(virt, "direct memory") || !bus) {
        return CAM_OS_FAIL;
    }
    system.chip.memory.Free(*bus);
    return CAM_OS_OK;
}

void* CamOsDirectMemPhysToVirt(u32 physical) {
    // The model counts from the start of DRAM, hence the subtraction. Asking for one byte makes an
    // address in the middle of a buffer valid too.
    const auto bytes = System::The().chip.memory.Find(BusAddr{physical - CAM_OS_DRAM_BASE}, 1);
    return bytes ? bytes->data() : nullptr;
}

// The mapping is the model's own memory, not a copy, so writes through it are seen by the chip.
// The whole range must be found, or the result is null.
void* CamOsPhyMemMap(u32 physical, u32 size, bool) {
    System& system = System::The();
    const auto bytes = system.chip.memory.Find(BusAddr{physical - CAM_OS_DRAM_BASE}, size);
    if (!MayAllocate(size) || !bytes) {
        return nullptr;
    }
    system.memoryMappings.insert(bytes->data());
    return bytes->data();
}

void CamOsPhyMemUnMap(void* virt, u32) {
    System::The().scheduler.MaySleep("unmapping memory");
    if (!System::The().memoryMappings.extract(virt)) {
        sim::Fault("memory is unmapped that was not mapped");
    }
}

// The model has no cache.
void CamOsMemFlush(const void*, u32) {}
void CamOsMemInvalidate(const void*, u32) {}

// Returns the number of bytes not copied, which is either 0 or the full size. A failed copy clears
// the destination, so the caller does not go on with stale contents.
size_t CamOsCopyFromUser(void* to, const CamUserMemory* from, size_t size) {
    if (size == 0) {
        return 0;
    }
    if (!MayCopy(from, size)) {
        std::memset(to, 0, size);
        return size;
    }
    std::memcpy(to, from, size);
    return 0;
}

size_t CamOsCopyToUser(CamUserMemory* to, const void* from, size_t size) {
    // An empty copy returns 0 here and so counts as done, without a check of the address. A failed
    // one returns the full size and leaves the user's memory untouched.
    if (size == 0 || !MayCopy(to, size)) {
        return size;
    }
    std::memcpy(to, from, size);
    return 0;
}

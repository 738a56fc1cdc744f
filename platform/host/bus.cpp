// The CPU's way to the chip model's registers.
#include <platform/bus.h>
#include <sys/mman.h>

#include <limits>

#include "platform/host/system.h"

using namespace vemo;
using host::System;

namespace {

// Each register has a slot of four bytes, and a narrower access takes one lane of it.
template <typename T>
u32 LaneShift(u32 physical) {
    // The shift is the byte offset within the slot, in bits: a u16 at offset 2 gives 16 and a u8
    // at offset 3 gives 24. Because the address is a multiple of the width, an access never
    // straddles two slots.
    if (physical % sizeof(T) != 0) {
        sim::Fatal(sim::Format("unaligned register access at 0x%08x", physical));
    }
    return physical % 4 * 8;
}

template <typename T>
T Read(u32 physical) {
    System& system = System::The();
    ++system.registerAccesses;
    // PassRead comes before the register is read, so the value is the one the model holds after
    // that step. Write has the opposite order: the value lands first, then PassWrite runs.
    system.scheduler.PassRead();
    return static_cast<T>(system.chip.registers.Read(sim::RegisterAtPhysical(physical)) >> LaneShift<T>(physical));
}

template <typename T>
void Write(u32 physical, T value) {
    System& system = System::The();
    const u32 shift = LaneShift<T>(physical);
    ++system.registerAccesses;
    // The mask confines the write to its own lane. A u8 of 0xAB at offset 1 becomes the value
    // 0xAB00 under the mask 0xFF00.
    system.chip.registers.Write(sim::RegisterAtPhysical(physical), u32{value} << shift,
                                u32{std::numeric_limits<T>::max()} << shift);
    system.scheduler.PassWrite();
}

u32 PhysicalOfBus(u32 address) {
    // The subtraction is unsigned, so an address below the base wraps to a huge offset and this
    // one comparison covers both ends.
    if (address - CAM_BUS_BASE >= CAM_BUS_SIZE) {
        sim::Fatal(sim::Format("0x%08x is not on the register bus", address));
    }
    return address - CAM_BUS_BASE + CAM_BUS_PHYSICAL;
}

u32 PhysicalOfMapped(const volatile void* at) {
    for (const auto& [start, mapping] : System::The().ioMappings) {
        // An address below the mapping wraps to a huge offset and fails the size test, as does the
        // first byte past its end.
        const uintptr_t offset = reinterpret_cast<uintptr_t>(at) - reinterpret_cast<uintptr_t>(start);
        if (offset < mapping.size) {
            return mapping.physical + static_cast<u32>(offset);
        }
    }
    sim::Fatal("a register is accessed outside every mapping");
}

}  // namespace

// The pages are inaccessible, so that only CamIoRead and CamIoWrite get through.
void* CamIoMap(u32 physical, u32 size) {
    System& system = System::The();
    system.scheduler.MaySleep("mapping registers");
    // A size of 0 is refused here because mmap does not accept an empty length.
    if (system.allocations.FailsNow() || size == 0) {
        return nullptr;
    }
    void* mapping = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // The address serves as a key, since nothing is stored in the pages. PhysicalOfMapped finds
    // this entry and adds the offset: start + 0x10 becomes physical + 0x10.
    system.ioMappings[static_cast<u8*>(mapping)] = {physical, size};
    system.ledger.Add(mapping, sim::Format("the mapping of 0x%08x", physical));
    return mapping;
}

void CamIoUnmap(void* mapping) {
    System& system = System::The();
    if (mapping != nullptr && system.ledger.Remove(mapping, "a register mapping")) {
        // extract drops the entry and hands over its size before munmap runs, so PhysicalOfMapped
        // no longer matches the range once the pages are gone.
        munmap(mapping, system.ioMappings.extract(static_cast<u8*>(mapping)).mapped().size);
    }
}

// Defines the four accessors of one width. The type of value selects the template instance, and
// with it the lane and the mask, so it must stay u##bits.
#define DEFINE_ACCESS(bits)                                   \
    u##bits CamBusRead##bits(u32 address) {                   \
        return Read<u##bits>(PhysicalOfBus(address));         \
    }                                                         \
    void CamBusWrite##bits(u32 address, u##bits value) {      \
        Write(PhysicalOfBus(address), value);                 \
    }                                                         \
    u##bits CamIoRead##bits(const volatile void* at) {        \
        return Read<u##bits>(PhysicalOfMapped(at));           \
    }                                                         \
    void CamIoWrite##bits(volatile void* at, u##bits value) { \
        Write(PhysicalOfMapped(at), value);                   \
    }

DEFINE_ACCESS(8)
DEFINE_ACCESS(16)
DEFINE_ACCESS(32)

void CamOsPreemptionPoint() {
    // Code may reach a preemption point while no System exists; the call then does nothing.
    if (System* system = System::IfAny()) {
        system->scheduler.PreemptionPoint();
    }
}

// Reaching the VPU's registers, and waiting on them.
#include "base/time.h"
#include "vcodec/hal/interrupt.h"
#include "vcodec/hal/vantor6/host_registers.h"
#include "vcodec/log.h"

namespace vemo::vcodec {
namespace {

constexpr LogRow kLog = LogRow::Vdev;

constexpr Bits kFioAddress{0, 15};
constexpr u32 kFioWrite = 1u << 16;
constexpr u32 kFioReady = 1u << 31;
constexpr u32 kFioPolls = 10'000;
constexpr u32 kBehindFio = 1u << 15;  // in an offset that a wait is given

constexpr u32 kBusIdle = 0x3F;
constexpr u32 kVcpuBusIdle = 0x40;

bool AwaitFio(u32 core) {
    for (u32 poll = 0; poll < kFioPolls && RegistersReachable(core); ++poll) {
        if ((Read(VHI_VPU_FIO_CTRL_ADDR) & kFioReady) != 0) {
            return true;
        }
    }
    return false;
}

u32 ReadEitherWindow(u32 core, u32 offset) {
    return (offset & kBehindFio) != 0 ? codec3_fio_read_register(core, offset) : codec3_read_register(core, offset);
}

// The firmware answers within microseconds. When it does not, the polls spread out to leave the bus alone.
template <typename Condition>
bool Poll(u32 core, s32 timeoutMs, Condition condition) {
    constexpr u32 kTightPolls = 1000;
    constexpr u32 kSlowPollUs = 100;

    const u32 startMs = ToMs(MonotonicTime());
    for (u32 polls = 0; RegistersReachable(core); ++polls) {
        if (condition()) {
            return true;
        }
        if (timeoutMs > 0 && ToMs(MonotonicTime()) - startMs > static_cast<u32>(timeoutMs)) {
            return false;
        }
        if (polls >= kTightPolls) {
            CamOsUsDelay(kSlowPollUs);
        }
    }
    return false;
}

}  // namespace

void codec3_write_register(u32 core, u32 offset, u32 value) {
    const u32 window = Device().registerWindow;
    if (core == kCore && window != 0) {
        CamBusWrite32(window + offset, value);
    }
}

u32 codec3_read_register(u32 core, u32 offset) {
    const u32 window = Device().registerWindow;
    if (core != kCore || window == 0) {
        return kUnreadable;
    }
    return offset == VHI_PRODUCT_CODE.offset ? kProductCode : CamBusRead32(window + offset);
}

void codec3_fio_write_register(u32 core, u32 address, u32 value) {
    codec3_write_register(core, VHI_VPU_FIO_DATA.offset, value);
    codec3_write_register(core, VHI_VPU_FIO_CTRL_ADDR.offset, kFioAddress.Put(address) | kFioWrite);
    AwaitFio(core);
}

u32 codec3_fio_read_register(u32 core, u32 address) {
    codec3_write_register(core, VHI_VPU_FIO_CTRL_ADDR.offset, kFioAddress.Put(address));
    return AwaitFio(core) ? Read(VHI_VPU_FIO_DATA) : kUnreadable;
}

s32 codec3_wait_vpu_busy(u32 core, s32 timeoutMs, u32 offset) {
    if (Poll(core, timeoutMs, [&] { return ReadEitherWindow(core, offset) == 0; })) {
        return 0;
    }
    // Several samples tell a firmware that loops from one that is stuck.
    constexpr u32 kCounterSamples = 5;
    for (u32 sample = 0; sample < kCounterSamples && RegistersReachable(core); ++sample) {
        VEN_ERROR(kLog, "[codec3_device] codec3_wait_vpu_busy timeout, PC=0x%x", Read(VHI_VCPU_PC));
        CamOsMsDelay(1);
    }
    return -1;
}

s32 codec3_wait_bus_busy(u32 core, s32 timeoutMs, u32 address) {
    return Poll(core, timeoutMs, [&] { return codec3_fio_read_register(core, address) == kBusIdle; }) ? 0 : -1;
}

s32 codec3_wait_vcpu_bus_busy(u32 core, s32 timeoutMs, u32 offset) {
    return Poll(core, timeoutMs, [&] { return ReadEitherWindow(core, offset) == kVcpuBusIdle; }) ? 0 : -1;
}

s32 codec3_wait_interrupt(u32 core, s32 timeoutMs) {
    u32 reason = 0;
    const bool arrived = Poll(core, timeoutMs, [&] {
        reason = Read(VHI_INT_STATUS) != 0 ? Read(VHI_INT_REASON) : 0;
        return reason != 0;
    });
    if (!arrived) {
        return -1;
    }
    AcknowledgeInterrupt(reason);
    return static_cast<s32>(reason);
}

}  // namespace vemo::vcodec

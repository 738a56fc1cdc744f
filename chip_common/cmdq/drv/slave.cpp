#include "cmdq/drv/slave.h"

#include "base/math.h"
#include "base/memory.h"
#include "cmdq/drv/queueing.h"
#include "cmdq/hal/sequences.h"
#include "cmdq/hal/trace.h"

namespace vemo::cmdq {
namespace {

constexpr uintptr_t kCacheLineBytes = 64;

void FlushCacheLines(const u8* bytes, u32 size) {
    const auto start = reinterpret_cast<uintptr_t>(bytes);
    const uintptr_t first = start & ~(kCacheLineBytes - 1);
    const uintptr_t end = (start + size + kCacheLineBytes - 1) & ~(kCacheLineBytes - 1);
    CamOsMemFlush(reinterpret_cast<const void*>(first), static_cast<u32>(end - first));
}

// Ends the list with no-ops up to the next line, a whole line of them if need be, and answers its new size in bytes.
u32 PadList(u8* list, u32 count) {
    constexpr std::array<Command, kCommandsPerLine> kPadding = {Command::Nop(), Command::Nop()};
    const u32 commandBytes = count * kCmdqCommandBytes;
    const u32 paddingBytes = kLineBytes - commandBytes % kLineBytes;
    std::memcpy(list + commandBytes, kPadding.data(), paddingBytes);
    FlushCacheLines(list + commandBytes, paddingBytes);
    return commandBytes + paddingBytes;
}

}  // namespace

s32 KDrvCmdqHostControlSlave(CmdqPrivData& host, u8* list, u32 listPhysical, u32 count, u32 slave) {
    if (!IsAligned(listPhysical, kLineBytes)) {
        CamOsPrintf(CMDQ_MAGENTA("CMDQ buf_phy not Align!!") "\n");
        return kFailed;
    }
    const BusAddr start = BusOf(listPhysical);
    for (const CmdqMaskedWrite& write : SlaveStartSequence(slave, start, start + PadList(list, count))) {
        if (KDrvCmdqWriteCommandMask(host, write.address, write.value, write.mask) != kOk) {
            return kFailed;
        }
    }
    return kOk;
}

s32 KDrvCmdqHostAddWaitSlaveIdle(CmdqPrivData& host, u32 slave) {
    const CmdqMaskedWrite idle = IdleStatusOf(slave);
    return KDrvCmdqPollEqCommandMask(host, idle.address, idle.value, idle.mask, true);
}

}  // namespace vemo::cmdq

// The 32 instance handles of the VPU, and the lock that every exchange with the firmware holds.
#pragma once

#include "base/owner.h"
#include "vcodec/hal/dec_records.h"
#include "vcodec/hal/enc_records.h"
#include "vcodec/hal/ret_code.h"

namespace vemo::vcodec {

union CodecInfoBlock {
    DecInfo decoder;
    EncInfo encoder;
};

inline DecInfo& DecInfoOf(const VpuCodecInstance& instance) {
    return instance.CodecInfo->decoder;
}

inline EncInfo& EncInfoOf(const VpuCodecInstance& instance) {
    return instance.CodecInfo->encoder;
}

RetCode InitInstPoolForCodec(u32 core);
// Takes the lowest free slot. The caller holds the core lock.
RetCode GetInstOfCodec(u32 core, VpuCodecInstance*& handle);
// These two may sleep.
RetCode AllocateCodecInfo(VpuCodecInstance& instance);
void FreeCodecInstance(VpuCodecInstance& instance);

// Whether the handle is a slot of the pool; and whether it is also taken and opened.
RetCode CheckInstanceValidity(const VpuCodecInstance* handle);
RetCode CheckCodecInstanceEffective(const VpuCodecInstance* handle);

// The firmware queues commands, so an instance stays pended no longer than its caller holds the core lock.
void PendInstance(u32 core, VpuCodecInstance* instance);
void UnpendInstance(u32 core);
VpuCodecInstance* GetPendedInstance(u32 core);
s32 GetPendedInstanceIndex(u32 core);

RetCode LockCore(u32 core);
void UnlockCore(u32 core);
RetCode LockDispFlag(u32 core);
void UnlockDispFlag(u32 core);

// Holds the core lock, with interrupts masked, to the end of the scope. A closed device has nothing to guard.
class [[nodiscard]] CoreGuard : Pinned {
public:
    explicit CoreGuard(u32 core = kCore) : _core(core), _held(LockCore(core) == RETCODE_SUCCESS) {}
    ~CoreGuard() {
        if (_held) {
            UnlockCore(_core);
        }
    }

private:
    u32 _core;
    bool _held;
};

constexpr bool DecBitstreamBufEmpty(const DecInfo& info) {
    return info.streamReadAddr == info.streamWrPtr;
}

// Where the firmware finds a host parameter block. The VPU sees the bus as the host does, so nothing moves.
constexpr BusAddr DecSetHostParaAddr(BusAddr address) {
    return address;
}

constexpr BusAddr EncSetHostParaAddr(BusAddr address) {
    return address;
}

}  // namespace vemo::vcodec

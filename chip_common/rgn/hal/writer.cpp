#include "rgn/hal/writer.h"

#include <algorithm>
#include <array>

#include "base/sync.h"
#include "rgn/hal/log.h"

namespace vemo::rgn {

constinit LogMask gbrgndbglv;

namespace {

constexpr u32 kTriggerOffset = 0xFE;

// The writes that wait for one command queue.
class Batch {
public:
    void Attach(const CmdqInterface* record) { _queue = record != nullptr ? *record : CmdqInterface{}; }
    bool IsAttached() const { return _queue.WriteRegCmdq != nullptr && _queue.WriteRegCmdqMask != nullptr; }
    bool IsEmpty() const { return _count == 0; }

    // False when the write had to be dropped. A direct write in its place would overtake the queue.
    bool Append(CmdqMaskedWrite write) {
        // Asking a stalled queue takes seconds, so it is asked once and not for every write that follows.
        if (_count == _writes.size() && (_dropped || !Submit())) {
            _dropped = true;
            return false;
        }
        _writes[_count++] = write;
        VEMO_LOG_IF(_count == _writes.size(), VEMO_WARNING "[GOP]Cnt overflow\n");
        return true;
    }

    bool Flush() {
        if (std::exchange(_dropped, false)) {
            return false;
        }
        return IsEmpty() || _queue.WriteRegCmdqMaskMulti == nullptr || Submit();
    }

private:
    bool Submit() {
        if (_queue.WriteRegCmdqMaskMulti == nullptr ||
            (_queue.CheckBufAvailable != nullptr && _queue.CheckBufAvailable(&_queue, _count) == 0)) {
            return false;
        }
        // A queue in force mode has made all the writes when it answers 0.
        const u32 answer = _queue.WriteRegCmdqMaskMulti(&_queue, _writes.data(), _count);
        const u32 taken = answer == 0 ? _count : std::min(answer, _count);
        std::copy(_writes.begin() + taken, _writes.begin() + _count, _writes.begin());
        _count -= taken;
        return IsEmpty();
    }

    CmdqInterface _queue{};
    std::array<CmdqMaskedWrite, 32> _writes{};
    u32 _count = 0;
    bool _dropped = false;
};

// Guards the rest.
constinit Mutex gstRgnTsem;
constinit std::array<Batch, VEMO_RGN_QUEUE_DIRECT> gBatches;
constinit bool gbUseCmdq = false;
constinit bool gLostWrites = false;

// Answers whether the write is a queue's business.
bool Collect(CmdqMaskedWrite write, u32 queue) {
    if (queue >= gBatches.size() || !gbUseCmdq) {
        return false;
    }
    const Guard guard(gstRgnTsem);
    Batch& batch = gBatches[queue];
    if (!batch.IsAttached()) {
        return false;
    }
    gLostWrites |= !batch.Append(write);
    return true;
}

void HalRgnInitCmdq() {
    for (Batch& batch : gBatches) {
        gLostWrites |= !batch.IsEmpty();
        batch = {};
    }
    RGN_TRACE(kTraceHal, "[GOP]%s %d: out \n");
}

// Bank and register index, as the data sheet has it.
constexpr u32 BankAndIndex(u32 address) {
    return (address & 0xFFFF00) + kLowByte.Get(address) / 2;
}

}  // namespace

void HalRgnInit() {
    const Guard guard(gstRgnTsem);
    HalRgnInitCmdq();
    gbUseCmdq = true;
}

void HalRgnDeinit() {
    const Guard guard(gstRgnTsem);
    HalRgnInitCmdq();
    gbUseCmdq = false;
    gLostWrites = false;
}

bool HalRgnSetCmdq(const CmdqInterface* record, u32 queue) {
    if (queue >= gBatches.size()) {
        RGN_WARN("[GOP]%s %d: wrong CMDQId\n");
        return false;
    }
    const Guard guard(gstRgnTsem);
    gBatches[queue].Attach(record);
    return true;
}

void HalRgnUseCmdq(bool collect) {
    gbUseCmdq = collect;
}

bool HalRgnUpdateReg() {
    const Guard guard(gstRgnTsem);
    bool allTaken = true;
    for (Batch& batch : gBatches) {
        allTaken &= batch.Flush();
    }
    return allTaken;
}

bool HalRgnHasLostWrites() {
    return gLostWrites;
}

}  // namespace vemo::rgn

using namespace vemo;
using namespace vemo::rgn;

u16 HalRgnRead2Byte(u32 address) {
    return CpuAccess::Read(address);
}

void HalRgnWrite2Byte(u32 address, u16 value, u32 queue) {
    if (Collect({address, value, kFullMask}, queue)) {
        return;
    }
    CpuAccess::Write(address, value);
    if (kLowByte.Get(address) != kTriggerOffset) {
        RGN_TRACE(kTraceWrites, "[GOP]%s %d: reg:%x val:%hx \n", BankAndIndex(address), value);
    }
}

void HalRgnWrite2ByteMsk(u32 address, u16 value, u16 mask, u32 queue) {
    VEMO_LOG_IF(gbrgndbglv.Has(kTraceMaskedWrites), "[GOP]reg:0x%06x val:0x%04x mask:0x%04x\n", BankAndIndex(address),
                value, mask);
    if (!Collect({address, value, mask}, queue)) {
        CpuAccess::Write(address, value, mask);
    }
}

// How every register write of the display reaches the chip.
//
// There is one context for each stream of programming. In command-queue mode a context collects writes, and the polls,
// delays and waits between them, until the next flush; in CPU mode each acts at once. All writes also go to an image of
// the display's banks, for inspection.
#pragma once

#include <optional>
#include <span>

#include "base/engine_os.h"
#include "disp/hal/objects.h"

namespace vemo::disp {

// Waits until the masked bits of a register equal the value, or without `equal` until they differ from it.
struct Poll {
    static constexpr u32 kDefaultTimeoutNs = 2'000'000'000;

    // Reads the register now.
    bool Holds() const;

    u32 address;
    u16 value;
    u16 mask;
    u32 timeoutNs = kDefaultTimeoutNs;  // 0: the queue waits without limit
    bool equal = true;
};

constexpr Poll UntilSet(u32 address, u16 bits, u32 timeoutNs = Poll::kDefaultTimeoutNs) {
    return {address, bits, bits, timeoutNs};
}

// A command that waits in a context for the flush.
struct HalDispUtilityPollCmd {
    enum class Kind : u32 { Poll, Delay, WaitDone };

    Kind kind;
    Poll poll{};
    u32 delay = 0;
    u32 position = 0;  // the number of collected writes that go before it
};

// These count from 1 to 65534 and start again at 1.
struct FrameCounters {
    static constexpr u16 Next(u16 count) { return count >= 0xFFFE ? 1 : count + 1; }

    u16 flips = 0;
    u16 waitsDone = 0;
    u16 syncs = 0;  // raised by the time-zone interrupt while `waitPending`
    bool waitPending = false;
};

struct HalDispUtilityCmdqContext {
    static constexpr u32 kMostWrites = 896;
    static constexpr u32 kMostCommands = 32;
    static constexpr u32 kReleased = ~0u;

    u32 id = kReleased;
    CmdqInterface* queue = nullptr;
    FrameCounters counters;

    OsMutex mutex;  // guards what follows
    CmdqMaskedWrite* writes = nullptr;
    u32 writeCount = 0;
    HalDispUtilityPollCmd* commands = nullptr;
    u32 commandCount = 0;
};

using CmdqContext = HalDispUtilityCmdqContext;

// Contexts. Ids are below kCmdqContextCount.

bool HalDispUtilityInit(u32 contextId);
bool HalDispUtilityDeInit(u32 contextId);
CmdqContext* HalDispUtilityGetCmdqContext(u32 contextId);
void HalDispUtilitySetCmdqInf(CmdqInterface* queue, u32 contextId);
void HalDispUtilitySetRegAccessMode(u32 contextId, AccessMode mode);
AccessMode HalDispUtilityGetRegAccessMode(u32 contextId);
void HalDispUtilityResetCmdqCnt(CmdqContext& context);

inline bool Collects(const CmdqContext& context) {
    return HalDispUtilityGetRegAccessMode(context.id) == AccessMode::Cmdq;
}

// Whether a flush goes to a command queue.
inline bool HasQueue(const CmdqContext& context) {
    return Collects(context) && context.queue != nullptr;
}

std::optional<u32> HalDispGetCmdqIdByDevId(u32 deviceId);
std::optional<u32> HalDispGetCmdqIdByDmaId(u32 dmaId);

// The context of a device or the DMA, or that of the device behind a layer or port. Null, with a message, for none.
CmdqContext* HalDispGetCmdqByCtx(const Ctx& ctx);

// Writes that follow the context's mode.

void HalDispUtilityW2BYTEMSK(u32 address, u16 value, u16 mask, CmdqContext& context);
void HalDispUtilityWBYTEMSK(u32 address, u8 value, u8 mask, CmdqContext& context);
void HaDisplUtilityW2BYTE(u32 address, u16 value, CmdqContext& context);
// Leaves the image alone.
void HalDispUtilityW2BYTEMSKDirectCmdq(CmdqContext& context, u32 address, u16 value, u16 mask);

// Writes and reads that bypass the contexts.

void HalDispUtilityW2BYTEMSKDirect(u32 address, u16 value, u16 mask);
void HalDispUtilityWBYTEMSKDirect(u32 address, u8 value, u8 mask);
void HalDispUtilityW2BYTEDirect(u32 address, u16 value);
void HalDispUtilityW2BYTEMSKDirectAndNoshadow(u32 address, u16 value, u16 mask);
u16 HalDispUtilityR2BYTEDirect(u32 address);
u16 HalDispUtilityR2BYTEMaskDirect(u32 address, u16 mask);
u32 HalDispUtilityR4BYTEDirect(u32 address);

// Commands that take their place among the collected writes, or act at once in CPU mode.

void HalDispUtilityWritePollCmd(const Poll& poll, CmdqContext& context);
// Microseconds in the command queue, milliseconds in CPU mode, and nothing when the CPU plays a flush.
void HalDispUtilityWriteDelayCmd(u32 count, CmdqContext& context);
// Until the device's frame is done; only the command queue can wait for that.
void HalDispUtilityWriteWaitDoneCmd(CmdqContext& context);

// Commands that go to the queue at once, ahead of whatever has been collected. Without a queue the CPU writes or polls:
// its poll waits for any bit of the value under the mask, sleeping up to 200 times the time-out / 10,000 in us, and
// answers true even when none came.

void HalDispUtilityAddW2BYTEMSK(u32 address, u16 value, u16 mask, CmdqContext& context);
bool HalDispUtilityPollWait(CmdqInterface* queue, const Poll& poll);
bool HalDispUtilityAddWaitCmd(CmdqContext& context);
bool HalDispUtilityAddDelayCmd(CmdqContext& context, u16 microseconds);

// The flush: hands all that was collected to the queue, or plays it with the CPU when there is none. The CPU, too,
// carries out every recorded command in its place, also those that share a position or follow the last write.
void HalDispUtilityW2BYTEMSKDirectCmdqWrite(CmdqContext& context);

// A byte register with one value for each column of its table.
struct RegTabRow {
    u32 address;
    u8 mask;
    std::span<const u8> values;
};

void HalDispDumpRegTab(const Ctx& ctx, std::span<const RegTabRow> rows, u32 column);

}  // namespace vemo::disp

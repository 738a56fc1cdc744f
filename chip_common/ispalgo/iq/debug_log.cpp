/*
 * Reads a 16-bit debug value through NoiseOf and acts on it, by printing parts of the engine's
 * state or by running a command such as bypass or reset on blocks. The low twelve bits select the
 * action, and bit 12 asks for printing at every call instead of once per change. ctx.debug
 * remembers the last level between calls; commands do not depend on it and run at each call.
 */
#include "ispalgo/iq/debug_log.h"

#include <platform/os.h>

#include "ispalgo/iq/block_switches.h"
#include "ispalgo/iq/patches.h"
#include "ispalgo/iq/tuning_access.h"

namespace vemo::iq {
namespace {

constexpr u16 kLevelMask = 0x0FFF;
constexpr u16 kRepeatFlag = 0x1000;
constexpr u16 kBlockMask = 0x00FF;
constexpr u16 kEveryBlock = 0xFF;

// The camera core uses the same register to mark a sensor that needs no IQ work.
constexpr u16 kNoIqMark = 219;

// A level without a case prints nothing here; it may still be a command for RunCommand.
void PrintState(const IqContext& ctx, u16 level, const char* caller) {
    const ColorTempState& cct = ctx.cct;
    switch (level) {
    case kPrintIsoStep:
        CamOsPrintf("[%s] iso_ind_now = %d, AEGain_now = %d \n", caller, ctx.iso.iso_ind_now, ctx.iso.AEGain_now);
        break;
    case kPrintCctStep:
        CamOsPrintf("[%s] cct_ind_now = %d, cct_now = %d \n", caller, cct.cct_ind_now, cct.cct_now);
        break;
    case kPrintShadingLight:
        CamOsPrintf("[%s] cct_ind_alsc_now = %d, cct_now = %d \n", caller, cct.cct_ind_alsc_now, cct.cct_now);
        CamOsPrintf("[%s] cct_thr_alsc = (%d, %d, %d) \n", caller, cct.cct_thr_alsc[0], cct.cct_thr_alsc[1],
                    cct.cct_thr_alsc[2]);
        break;
    case kPrintApiEnables:
        for (u32 id = 0; id < IQ_API_COUNT; ++id) {
            CamOsPrintf("[%s] doAPIen[%d] == %d \n", caller, id, ctx.apiStatus.doAPIen[id]);
        }
        break;
    case kPrintBlockModes:
        for (const IqBlockId block : kAllBlocks) {
            CamOsPrintf("[%s] doIPMode[%d] == %d \n", caller, block, static_cast<int>(ctx.triggers.doIPMode[block]));
        }
        break;
    case kPrintBlockEnables:
        for (const IqBlockId block : kAllBlocks) {
            CamOsPrintf("[%s] doIPEn[%d] == %d \n", caller, block, ctx.triggers.doIPEn[block]);
        }
        break;
    }
}

void IQ_IP_ITP_EnGet_ALL(const IqContext& ctx, IqBlockId block) {
    if (!kBlockInfo[block].IsComputed() || block == ENU_HDR) {
        return;
    }
    const InterpolationFlags flags(ctx, block);
    for (const ItemRow& item : kBlockInfo[block].Items()) {
        // InterpolateBlock interpolates an item only where this flag is 1; otherwise the item
        // takes the upper step's value.
        CamOsPrintf("%s: %d \n", item.name, flags.Of(item.id));
    }
}

void RunOnBlock(IqContext& ctx, u16 command, IqBlockId block) {
    switch (command) {
    case kPrintInterpolation:
        IQ_IP_ITP_EnGet_ALL(ctx, block);
        break;
    case kBypassBlock:
        IQ_IP_Bypass_ALL(ctx, Announce::Yes, block);
        break;
    case kResetBlock:
        IQ_IP_Reset_ALL(ctx, Announce::Yes, block);
        break;
    case kWriteTestPattern:
        IQ_IP_Special_ALL(ctx, Announce::Yes, block);
        break;
    }
}

void RunCommand(IqContext& ctx, u16 level) {
    // A level of 0x305 splits into command 0x300 and block 5. Only a number below IQ_BLOCK_SLOTS
    // may index kAllBlocks, and a command that RunOnBlock has no case for is ignored.
    const u16 command = level & ~kBlockMask;
    const u16 block = level & kBlockMask;
    if (block < IQ_BLOCK_SLOTS) {
        RunOnBlock(ctx, command, kAllBlocks[block]);
    } else if (level == (kBypassBlock | kEveryBlock)) {
        BypassAllButEssential(ctx, Announce::Yes);
    } else if (level == (kResetBlock | kEveryBlock)) {
        for (const IqBlockId each : kAllBlocks) {
            IQ_IP_Reset_ALL(ctx, Announce::Yes, each);
        }
    }
}

}  // namespace

void IQ_Debug_Log(IqContext& ctx) {
    DebugState& debug = ctx.debug;
    const u16 value = NoiseOf(ctx).debugValue;
    // 219 is 0xDB and would otherwise be taken for a level. Both values clear lastLevel, so the
    // same level prints again when it comes back.
    if (value == 0 || value == kNoIqMark) {
        debug.level = 0;
        debug.lastLevel = 0;
        return;
    }
    debug.level = value & kLevelMask;
    // A value of 0x0002 that stays put prints once; 0x1002 prints at every call.
    if ((value & kRepeatFlag) != 0 || debug.level != debug.lastLevel) {
        debug.lastLevel = debug.level;
        CamOsPrintf("[%s] Frame Count = %d, Debug Value = 0x%x \n", __func__, ctx.frameCount, value);
        PrintState(ctx, debug.level, __func__);
    }
    // This stands outside the test above, so a command is repeated for as long as its value stays.
    RunCommand(ctx, debug.level);
}

}  // namespace vemo::iq

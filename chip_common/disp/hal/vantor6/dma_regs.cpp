/*
 * Turns settings of the write-back DMA and the frame PLL into register writes, polls and delays
 * for a command queue. The writers get their stream through _HalDispDmaGetCmdqCtx, which prefers
 * the DMA's own context and otherwise borrows that of the source or destination device.
 * WriteDonePoll and LineCountPoll only describe a condition, so a caller can record it here or
 * wait on it directly, as the flip code does.
 */
#include "disp/hal/vantor6/dma_regs.h"

#include "disp/debug.h"
#include "disp/hal/names.h"
#include "disp/hal/vantor6/output_regs.h"

namespace vemo::disp {
namespace {

constexpr Reg kPixelLayout = At(0x115804);
// Bits 3 to 9 and 14. HalDispDmaSetFrmWCFilter has bits 0 to 2 of the same register, and the flip
// and mirror switches have bits 12 and 13, so a format change must stay inside this mask.
constexpr u16 kPixelLayoutMask = 0x43F8;
constexpr Reg kChannelOrder = At(0x115806);

constexpr std::array<Reg, kPlaneCount> kPlaneBase{At(0x115810), At(0x115820), At(0x115830)};
constexpr u32 kFrameSlots = 4;
constexpr u32 kRegistersPerSlot = 2;

constexpr Reg kLumaStride = At(0x115860);
constexpr Reg kChromaStride = At(0x115862);
constexpr Flag kStridesEnable{At(0x115864), Bit(0)};
constexpr u32 kLinesWritten = 0x11589A;

constexpr Flag kFpllSourceEnable{At(0x115042), Bit(9)};
constexpr Flag kFpllSourceIsDevice1{At(0x115042), Bit(8)};
constexpr u32 kFpllStatus = 0x11602E;
constexpr DeviceAddresses kExternalFrameReset{0x115120, 0x116120};

constexpr Flag kDacAffReset{At(0x115060), Bit(0)};
constexpr u32 kDacAffResetDelay = 10;

StreamBank DmaStream(const Ctx& ctx, DmaSide side = DmaSide::Source) {
    return Stream(_HalDispDmaGetCmdqCtx(ctx, side));
}

void RecordPoll(const Poll& poll, const Ctx& ctx, DmaSide side) {
    // With no context the poll is dropped and the caller isn't told.
    if (CmdqContext* context = _HalDispDmaGetCmdqCtx(ctx, side)) {
        HalDispUtilityWritePollCmd(poll, *context);
    }
}

}  // namespace

// `side` matters only when the DMA has no context of its own. The type is checked before ctx.Dma()
// is used, and the device id before it serves as an index. The result can still be null after all
// checks, when the device has no context either.
CmdqContext* _HalDispDmaGetCmdqCtx(const Ctx& ctx, DmaSide side) {
    if (ctx.type != ObjectType::Dma) {
        DISP_ERROR("%s %d, CtxTpype:%s(%d) is Not Correct\n", NameOf(ctx.type), static_cast<u32>(ctx.type));
        return nullptr;
    }
    const auto& contexts = ctx.Hardware().cmdq;
    if (contexts[kDmaCmdqContext] != nullptr) {
        return contexts[kDmaCmdqContext];
    }
    DISP_TRACE(kTraceCmdq, "%s %d, CmdqCtx of DMA is Null, Try to find in DevContain\n");
    const DeviceContain* device = side == DmaSide::Source ? ctx.Dma().source : ctx.Dma().destination;
    if (device == nullptr) {
        DISP_ERROR("%s %d, DevCaontain Null \n");
        return nullptr;
    }
    if (device->id >= kDeviceCount) {
        DISP_ERROR("%s %d, CmdqId is Not Support\n");
        return nullptr;
    }
    return contexts[device->id];
}

void DmaField::operator()(u32 value, const Ctx& ctx) const {
    DmaStream(ctx, side).Set(Field<>{At(address), bits}, value);
}

void DmaWideField::operator()(u32 value, const Ctx& ctx) const {
    DmaStream(ctx, side).Set(WideField{At(address), width}, value);
}

void DmaPlaneFields::operator()(const LumaChroma& values, const Ctx& ctx) const {
    DmaWideField{luma, width}(values[0], ctx);
    DmaWideField{chroma, width}(values[1], ctx);
}

void DmaSizeFields::operator()(DmaSize size, const Ctx& ctx) const {
    DmaStream(ctx).Write(At(width), size.width);
    DmaStream(ctx).Write(At(height), size.height);
}

void DmaPlaneSizeFields::operator()(DmaSize lumaSize, DmaSize chromaSize, const Ctx& ctx) const {
    luma(lumaSize, ctx);
    chroma(chromaSize, ctx);
}

// Switch and ratio share one register and are set together. A ratio of 2048, one half, gives bit
// 15 plus 0x0800, so 0x8800; no ratio clears both parts.
void DmaRatioField::operator()(std::optional<u32> ratio, const Ctx& ctx) const {
    const Flag enable{At(address), Bit(15)};
    const Field<> value{At(address), Bits{0, 12}};
    DmaStream(ctx).Set(enable(ratio.has_value()) | value(ratio.value_or(0)));
}

void HalDispDmaSetFrmWPixelFormat(u16 layout, u16 channelOrder, const Ctx& ctx) {
    DmaStream(ctx).Write(kPixelLayout, layout, kPixelLayoutMask);
    DmaStream(ctx).Write(kChannelOrder, channelOrder);
}

void HalDispDmaSetFrmWBaseAddr(const std::array<u32, kPlaneCount>& words, u32 frameIndex, const Ctx& ctx) {
    const auto writeSlot = [&](u32 slot) {
        for (u32 plane = 0; plane < kPlaneCount; ++plane) {
            const WideField base{kPlaneBase[plane].Next(slot * kRegistersPerSlot), kDmaAddressBits};
            DmaStream(ctx).Set(base, words[plane]);
        }
    };
    writeSlot(0);
    if (frameIndex != 0) {
        // Index 5 fills slots 0 and 1, while index 4 falls on slot 0 again and rewrites the same
        // words.
        writeSlot(frameIndex % kFrameSlots);
    }
}

void HalDispDmaSetFrmWLineOffset(bool on, const LumaChroma& strides, const Ctx& ctx) {
    const StreamBank regs = DmaStream(ctx);
    regs.Write(kLumaStride, strides[0]);
    regs.Write(kChromaStride, strides[1]);
    // The strides go first, so they are in place when the enable bit is set. They are written even
    // when `on` is false.
    regs.Set(kStridesEnable, on);
}

void HalDispDmaSetFpll1SrcMux(bool on, u32 sourceDeviceId, const Ctx& ctx) {
    // Any id other than 1 clears the device bit, and that bit is updated even when the source is
    // switched off.
    DmaStream(ctx).Set(kFpllSourceEnable(on) | kFpllSourceIsDevice1(sourceDeviceId == 1));
}

void HalDispDmaSetDacAffRst(const Ctx& ctx) {
    if (CmdqContext* context = _HalDispDmaGetCmdqCtx(ctx, DmaSide::Destination)) {
        Stream(context).Set(kDacAffReset, true);
        // The delay is recorded in the same context as both writes, which keeps the reset asserted
        // for its length when the queue runs.
        HalDispUtilityWriteDelayCmd(kDacAffResetDelay, *context);
        Stream(context).Set(kDacAffReset, false);
    }
}

void HalDispDmaWaitFpllLock(const Ctx& ctx) {
    if (CmdqContext* context = _HalDispDmaGetCmdqCtx(ctx, DmaSide::Destination)) {
        HalDispUtilityWritePollCmd(UntilSet(kFpllStatus, kFpllLocked), *context);
        WaitForFrameDone(*context);
    }
}

bool HalDispDmaCheckFrmWEn() {
    return kChip.Get(Flag{At(HalDispDmaSetFrmWEn.address), HalDispDmaSetFrmWEn.bits});
}

void HalDispDmaSetTgenExtFrmResetMode(bool on, const Ctx& ctx) {
    // The destination is used without a null check, and its id picks the register: device 1 gives
    // 0x116120.
    const Flag external{At(kExternalFrameReset[ctx.Dma().destination->id]), Bit(0)};
    DmaStream(ctx, DmaSide::Destination).Set(external, on);
}

void HalDispDmaClearIrqWriteDone(const Ctx& ctx) {
    // A done bit left over from an earlier capture would satisfy WriteDonePoll at once, so clear
    // it before waiting for a new one.
    DmaStream(ctx).Write(At(TopIrqStatus(ctx.Dma().source->id)), kTopIrqDmaDone);
}

Poll WriteDonePoll(const Ctx& ctx) {
    return UntilSet(TopIrqStatus(ctx.Dma().source->id), kTopIrqDmaDone);
}

Poll LineCountPoll(u16 lines) {
    // The full mask makes this an exact match: for 480 lines the poll passes at 480, not at 479 or
    // 481.
    return {kLinesWritten, lines, kFullMask};
}

void HalDispDmaPollWriteDone(const Ctx& ctx) {
    // The poll is built before the context is looked up, so the source must be bound even if
    // nothing gets recorded.
    RecordPoll(WriteDonePoll(ctx), ctx, DmaSide::Source);
}

void HalDispDmaPollVWriteCnt(u16 lines, const Ctx& ctx) {
    CamOsPrintf("%s %d, LineCnt:%d\n", __func__, __LINE__, lines);
    RecordPoll(LineCountPoll(lines), ctx, DmaSide::Destination);
}

}  // namespace vemo::disp

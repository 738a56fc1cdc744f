/*
 * Turns a job's size, input and restart settings into register values and takes the encoder
 * through reset, start and clean-up. StageJob only stages values in the Shadow; StartJob commits
 * them in a fixed order and strobes the start bit last, so StageJob has to come first.
 * SetOutputBuffer is the step of StartJob that points the engine at its output. QueueBarrier goes
 * to a command queue instead and bypasses the Shadow.
 */
#include "jpe/hal/job.h"

#include "jpe/hal/engine.h"
#include "jpe/hal/vantor6/registers.h"

namespace vemo::jpe::hal {
namespace {

constexpr u32 kDumpUnit = 16;
constexpr u32 kOutputWordBytes = 4;
// The reset lasts for as long as this many writes take.
constexpr u32 kResetWrites = 5;
// What both ring counters hold when there is no ring.
constexpr u32 kNoRingRows = 1;

// In the order in which they are written.
constexpr Reg kPictureRegisters[] = {
    kCodedWidth.reg,
    kCodedHeight.reg,
    kLumaStrideLow.reg,
    kLumaStrideHigh.reg,
    kPadColumns.reg,
    kMemoryInterface.reg,
    kSpare,
    kControl,
    kSourceSetUp.reg,
    kFetchSetUp.reg,
    kLumaAddress.Low().reg,
    kLumaAddress.High().reg,
    kChromaAddress.Low().reg,
    kChromaAddress.High().reg,
    kRestartIntervalLow.reg,
    kRestartIntervalHigh.reg,
    kPacing,
    kRingLumaAddress.Low().reg,
    kRingLumaAddress.High().reg,
    kRingChromaAddress.Low().reg,
    kRingChromaAddress.High().reg,
    kRingRowsToWrap.reg,
    kRingLastRow.reg,
    kRingMode.reg,
    kSourceSetUp.reg,
    kBusSetUp.reg,
};

void StageWide(Shadow& shadow, WideField field, u32 value) {
    shadow.Stage(field.Low()(value));
    shadow.Stage(field.High()(value >> field.Low().bits.Width()));
}

// Padding is what the alignment adds: with 16-line macroblocks, a height of 1080 is coded as 1088
// with 8 pad lines.
void StageSize(Shadow& shadow, const SizeConfig& size) {
    const u32 codedWidth = AlignUp(size.crop.width, kMacroblockWidth);
    const u32 codedHeight = AlignUp(size.crop.height, MacroblockHeight(size.format));
    shadow.Stage(kCodedWidth(codedWidth));
    shadow.Stage(kCodedHeight(codedHeight));
    shadow.Stage(kPadColumns(codedWidth - size.crop.width) | kPadLines(codedHeight - size.crop.height));
}

void StageSource(Shadow& shadow, Format format, const InputConfig& input) {
    const bool paced = input.mode != InputMode::Frame;
    const bool crFirst = format == Format::Yvyu || format == Format::Nv21;
    shadow.Stage(kPacked422(!Is420(format)) | kHandshake(paced ? input.handshake : 0));
    shadow.Stage(kFetchSetUp);
    shadow.Stage(kSourceSetUp | kCrFirst(crFirst) | kFromImi(input.mode == InputMode::Imi));
    shadow.Stage(paced ? kPacedBySource : kFreeRunning);
    shadow.Stage(kMemoryInterface(input.memoryInterface));
}

void StagePlanes(Shadow& shadow, const InputLayout& layout) {
    StageWide(shadow, kLumaAddress, layout.planes.luma / kPlaneAlignment);
    StageWide(shadow, kChromaAddress, layout.planes.chroma / kPlaneAlignment);

    // Both planes share one stride. At 16 pixels a unit, a stride of 5120 is 320 units, or 0x140:
    // 0x40 goes into the low byte and 1 into the high field.
    const u32 low = layout.stride / kStrideUnit;
    const u32 high = low >> kLumaStrideLow.bits.Width();
    shadow.Stage(kLumaStrideLow(low) | kChromaStrideLow(low));
    shadow.Stage(kLumaStrideHigh(high) | kChromaStrideHigh(high));
}

void StageRing(Shadow& shadow, const InputLayout& layout, bool ring) {
    shadow.Stage(kRingMode(ring));
    shadow.Stage(kBusSetUp | kRingHandshake(ring));
    StageWide(shadow, kRingLumaAddress, layout.ringStart.luma / kPlaneAlignment);
    StageWide(shadow, kRingChromaAddress, layout.ringStart.chroma / kPlaneAlignment);
    // Counts from the start row to the last, so start row 3 with last row 7 gives 4. The
    // subtraction is unsigned, so the start row must not lie past the last.
    shadow.Stage(kRingRowsToWrap(ring ? layout.ringLastRow - layout.ringStartRow : kNoRingRows));
    shadow.Stage(kRingLastRow(ring ? layout.ringLastRow : kNoRingRows));
}

void StageRestart(Shadow& shadow, const RestartConfig& restart) {
    const bool enabled = restart.macroblocks != 0;
    // The low field holds 15 bits, as the enable flag takes bit 0 of its register. An interval of
    // 40000 macroblocks splits into 1 high and 7232 low; 0 turns restarts off, and the flag with
    // them.
    const u32 high = restart.macroblocks >> kRestartIntervalLow.bits.Width();
    shadow.Stage(kRestartEnable(enabled) | kRestartIntervalLow(restart.macroblocks));
    shadow.Stage(kRestartIntervalHigh(high) | kRestartFlag(enabled && restart.flag));
}

// Both ends of the buffer pass through this one port, so the first has to be strobed in before the
// second is staged. Only the low half is committed by name: the end flag lives in the register of
// the high half, so setting it sends both.
void WriteOutputLimit(Shadow& shadow, u32 address, bool isEnd) {
    StageWide(shadow, kOutputWord, address / kOutputWordBytes);
    shadow.Commit(kOutputWord.reg);
    shadow.Set(kOutputWordIsEnd(isEnd));
    shadow.Strobe(kOutputWordWrite(true));
}

bool QueueSetting(CmdqInterface& queue, Setting setting) {
    const u32 address = kEngineBank.Address(setting.reg);
    if (setting.mask == kFullMask) {
        return queue.WriteRegCmdq(&queue, address, setting.value) == 0;
    }
    return queue.WriteRegCmdqMask(&queue, address, setting.value, setting.mask) == 0;
}

}  // namespace

void StageJob(Shadow& shadow, const SizeConfig& size, const InputConfig& input, const RestartConfig& restart,
              u32 dumpAddress) {
    const InputLayout layout = LayOutInput(size, input);
    shadow.Stage(kCoderEnable(true));
    StageSize(shadow, size);
    StageSource(shadow, size.format, input);
    StagePlanes(shadow, layout);
    StageRing(shadow, layout, input.mode == InputMode::Ring);
    StageRestart(shadow, restart);
    StageWide(shadow, kDumpAddress, dumpAddress / kDumpUnit);
    shadow.Stage(kDumpEnable(true));
}

void ResetEngine(Shadow& shadow, InputMode mode) {
    shadow.Set(kInterruptMask(0));
    shadow.Strobe(kInterruptClear(kAllCauses));
    shadow.Set(kEventClear);
    shadow.Strobe(kStart(true));

    // Fetching for IMI input is held off for the whole reset and resumes only once the engine is
    // out of it.
    const bool fromImi = mode == InputMode::Imi;
    if (fromImi) {
        shadow.Set(kFetchEnable(false));
    }
    for (u32 write = 0; write < kResetWrites; ++write) {
        shadow.Set(kOutOfReset(false));
    }
    shadow.Set(kOutOfReset(true));
    if (fromImi) {
        shadow.Set(kFetchEnable(true));
    }
}

void StartJob(Shadow& shadow, u32 outputAddress, u32 outputSize, u8 number) {
    if (CommandList* commands = shadow.Commands()) {
        commands->BeginBatch();
    }
    shadow.Commit(kDumpAddress.Low().reg);
    shadow.Commit(kDumpAddress.High().reg);
    shadow.Commit(kOutputControl);
    SetOutputBuffer(shadow, outputAddress, outputSize);

    // Old causes are cleared before the start, so that they are not taken for this job's.
    shadow.Strobe(kInterruptClear(kAllCauses));
    for (const Reg reg : kPictureRegisters) {
        shadow.Commit(reg);
    }
    shadow.Set(kJobNumber(number) | kJobPending(true));
    shadow.Set(kEventSetUp);
    shadow.Strobe(kStart(true));
}

void SetOutputBuffer(Shadow& shadow, u32 address, u32 size) {
    shadow.Stage(kOutputIdle);
    shadow.Strobe(kOutputUpdate(true));
    WriteOutputLimit(shadow, address, false);
    // The end is the word that holds the last byte: 0x100 bytes at 0x1000 run from word 0x400 to
    // word 0x43F. The size must not be 0, or the end falls before the start.
    WriteOutputLimit(shadow, address + size - 1, true);
    shadow.Strobe(kOutputTake(true));
    shadow.Strobe(kOutputUpdate(true));
}

bool QueueBarrier(CmdqInterface& queue) {
    static constexpr Setting kAfterJob[] = {
        kJobPending(false), kBarrierInterrupt(1), kHandshake(kHandshakeReleased), {kInterruptMask.reg, 0}, kEventClear,
    };
    // The wait is queued first, so the writes follow the engine's event. The first call that fails
    // ends the chain, and what was queued before it is not taken back here.
    return queue.CmdqAddWaitEventCmd(&queue, kCmdqEventJpeTrig) == 0 &&
           std::ranges::all_of(kAfterJob, [&](Setting setting) { return QueueSetting(queue, setting); });
}

}  // namespace vemo::jpe::hal

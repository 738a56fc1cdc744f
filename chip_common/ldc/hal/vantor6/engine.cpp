// Start-up, the start of a block, its interrupt, and the debug ports.
#include "ldc/hal/engine.h"

#include "ldc/hal/log.h"
#include "ldc/hal/vantor6/image.h"

namespace vemo::ldc {
namespace {

using interrupt::kAll;
using interrupt::kAllButBlockDone;
using interrupt::kCpu;
using interrupt::kQueue;

// Covers the dividers too, so writing it puts both back to always on, whatever rates were chosen
// before.
constexpr Setting kRunning = core::kEnable(true) | core::kClockEnable(true) | core::kWorkingDivider(core::kAlwaysOn) |
                             core::kIdleDivider(core::kAlwaysOn) | core::kDebugBus(0);
constexpr Setting kStopped = core::kEnable(false) | core::kClockEnable(false) | core::kWorkingDivider(core::kAlwaysOn) |
                             core::kIdleDivider(1) | core::kDebugBus(0);

// Old flags are cleared before the enables are written, so that none from an earlier run is
// delivered. A set mask bit blocks its flag: 0xFEFF lets kBlockDone alone through, and 0xFFFF
// nothing.
void SetInterrupts(bool on) {
    const Bank bank = Hardware();
    const u16 mask = on ? kAllButBlockDone : kAll;
    bank.Set(kQueue.clear, kAll);
    bank.Set(kCpu.clear, kAll);
    bank.Set(kQueue.mask, mask);
    bank.Set(kCpu.mask, mask);
    bank.Store(kQueue.enable(on));
    bank.Store(kCpu.enable(on));
}

// The writes are repeated for the time that they take, which the reset needs to settle.
void SetReset(const Image& image, bool held) {
    constexpr u32 kRepeats = 5;
    for (u32 repeat = 0; repeat < kRepeats; ++repeat) {
        image.Set(read_dma::kOutOfReset, !held);
    }
}

void Start(const Image& image) {
    image.Set(read_dma::kStart, true);
    // The image must not keep the start bit, or writing this register again from the copy would
    // start another block.
    image.Remember(read_dma::kStart(false));
}

void ReleaseMemoryRequests(CommandBuffer* buffer) {
    constexpr Setting kRelease = chip::kHoldMemoryRequests(false);
    if (buffer != nullptr) {
        // This register is not in the image and the queue takes whole words, so the other bits are
        // read now, while the batch is built: 0x0A00 is queued as 0x0800.
        buffer->Append(kChip.Address(kRelease.reg), Merge(kChip.Read(kRelease.reg), kRelease.value, kRelease.mask));
    } else {
        kChip.Set(kRelease);
    }
}

// Values are cut to 16 bits, so the notes wrap: a frame id of 0x12345 is noted as 0x2345.
bool Queue(CmdqInterface& queue, Reg reg, u32 value) {
    return queue.WriteRegCmdq(&queue, notes::kBank.Address(reg), static_cast<u16>(value)) >= 0;
}

}  // namespace

void HAL_LDC_InitModule() {
    const Image image;
    // The copy starts as zeros. Without this, the first change of a field would write zeros over
    // its neighbours. The bank must be set by then.
    image.Load();
    image.Set(kRunning);
    image.Set(core::kStartUpTiming);
    image.Play(write_dma::kStartUp);
    for (const Reg reg :
         {notes::kScratch, notes::kInstance, notes::kFrameFence, notes::kStartedFence, notes::kNextFence}) {
        notes::kBank.Write(reg, 0);
    }
    SetInterrupts(true);
}

void HAL_LDC_UnInitModule() {
    const Image image;
    SetInterrupts(false);
    notes::kBank.Write(notes::kScratch, 0);
    image.Set(kStopped);
}

// The old flags go first, so that the last block's event cannot pass for this one's, and the start
// comes last. In a batch this takes eight entries, five of them for the reset.
void HAL_LDC_TrigDeWrap(CommandBuffer* buffer) {
    const Image image(buffer);
    image.Set(kQueue.clear, kAll);
    ReleaseMemoryRequests(buffer);
    SetReset(image, false);
    Start(image);
}

// Runs the block again with the registers as they stand. Memory requests are held while the read
// DMA is reset, and the saved word must be back before the start, which would otherwise meet the
// hold.
void HAL_LDC_ReTrigDeWrap() {
    const Image image;
    const Reg hold = chip::kHoldMemoryRequests.reg;
    const u16 saved = kChip.Read(hold);
    kChip.Set(chip::kHoldMemoryRequests, true);
    SetReset(image, true);
    SetReset(image, false);
    kChip.Write(hold, saved);
    Start(image);
}

// The batch's trigger ends the reset that begins here.
bool QueueFrameStart(CmdqInterface& queue, u32 frameId) {
    return Queue(queue, read_dma::kOutOfReset.reg, 0) && Queue(queue, notes::kFrameFence, frameId);
}

bool QueueBlockStarted(CmdqInterface& queue, u32 instance, u32 fence) {
    return Queue(queue, notes::kInstance, instance) && Queue(queue, notes::kStartedFence, fence);
}

// After fence 41 the note reads 42, and after 65535 it wraps to 0. The flags are cleared while
// masked, then kBlockDone is let through again for the next block.
bool QueueBlockFinished(CmdqInterface& queue, u32 fence) {
    return Queue(queue, notes::kNextFence, fence + 1) && Queue(queue, kQueue.mask.reg, kAll) &&
           Queue(queue, kQueue.clear.reg, kAll) && Queue(queue, kQueue.mask.reg, kAllButBlockDone);
}

// Goes past the image, whose mutex cannot be taken in an interrupt. The status is read before the
// clear wipes it. An error counts only without kBlockDone: 0x0008 fails, but 0x0108 is kLdcOk.
LdcResult HAL_LDC_ISR() {
    const Bank bank = Hardware();
    const u32 status = bank.Get(interrupt::kStatus);
    bank.Set(kCpu.mask, kAll);
    bank.Set(kCpu.clear, kAll);
    bank.Set(kCpu.mask, kAllButBlockDone);
    if ((status & interrupt::kBlockDone) == 0 && (status & interrupt::kErrors) != 0) {
        LDC_ERROR("Error INT [%x]", status);
        return kLdcBlockError;
    }
    return kLdcOk;
}

void SetCurrentInstance(u32 instance) {
    notes::kBank.Write(notes::kInstance, instance);
}

u32 HAL_LDC_GetCurExecInstId() {
    return notes::kBank.Read(notes::kInstance);
}

u16 HAL_LDC_GetFrameFence() {
    return notes::kBank.Read(notes::kFrameFence);
}

BlockFences HAL_LDC_GetBlockFence() {
    return {notes::kBank.Read(notes::kStartedFence), notes::kBank.Read(notes::kNextFence)};
}

std::array<u16, 2> HAL_LDC_DumpSram(u32 select, u32 index, u32 width) {
    constexpr u32 kWordBits = kWholeRegister.Width();
    const Image image;
    image.Set(sram::kSelect, select & sram::kLastSelect);
    image.Set(sram::kIndex, index);
    image.Set(sram::kRead, true);
    // Two registers hold at most 32 bits, so a wider entry yields zeros. A width of 20 takes both
    // words, and one of 16 leaves the second 0.
    if (width > 2 * kWordBits) {
        return {};
    }
    return {Hardware().Read(sram::kData), width > kWordBits ? Hardware().Read(sram::kData.Next()) : u16{0}};
}

std::array<u16, 4> HAL_LDC_ProbeDebugBus() {
    const Image image;
    std::array<u16, 4> data{};
    auto next = data.begin();
    for (const u32 bus : {1, 2}) {
        // kRunning also sets the image's dividers to 15. Those chosen through the clock functions
        // bypass the image, so they are lost after a probe.
        image.Set(kRunning | core::kDebugBus(bus));
        *next++ = Hardware().Read(core::kDebugData);
        *next++ = Hardware().Read(core::kDebugData.Next());
    }
    image.Set(core::kDebugBus, 0);
    return data;
}

}  // namespace vemo::ldc

// A job, from the reset of its port to its start.
#include "divp/hal/engine.h"
#include "divp/hal/vantor6/steps.h"

namespace vemo::divp {
namespace {

using namespace vpe;

// Programs a whole job through one Writer, by the CPU or into the job's queue, and starts it as
// the last step. The port is reset first, then interrupts, input, rotation, reading, crop, scaling
// and writing are set, and only then is anything triggered. A refused write shows in the final
// answer of HAL_DIVP_Process().
constexpr Flag kPortReset{control::kResets.reg, Bit(4)};

void _HAL_DIVP_PreSetting(Writer& writer) {
    DIVP_TRACE_STEP();
    writer.Control().Set(kPortReset, true);
    // The DDA's sizes are cleared while the reset is held, so no step from the previous job is
    // left in them.
    writer.Hvsp().Set(hvsp::kHorizontal.ddaInput, 0);
    writer.Hvsp().Set(hvsp::kHorizontal.ddaOutput, 0);
    writer.Control().Set(kPortReset, false);
    SetPortRunning(writer, true);
}

void _HAL_DIVP_SetCrop(Writer& writer, const DivpHalInst& job) {
    DIVP_TRACE_STEP();
    const Writer::Registers bank = writer.Crop();
    // The window is written even when cropping is off; this bit decides whether it counts.
    bank.Set(crop::kEnable, job.cropped);
    bank.Set(crop::kSourceWidth, job.input.width);
    bank.Set(crop::kSourceHeight, job.input.height);
    bank.Set(crop::kX, job.crop.x);
    bank.Set(crop::kWidth, job.crop.width);
    bank.Set(crop::kY, job.crop.y);
    bank.Set(crop::kHeight, job.crop.height);
}

void _HAL_DIVP_Trigger(Writer& writer, const DivpHalInst& job) {
    DIVP_TRACE_TIMED_STEP();
    if (job.IsQuarterTurn()) {
        writer.Rotation().Set(rotation::kStart, true);
        return;
    }
    // The write DMA is started ahead of the input that feeds it. A live source delivers frames by
    // itself, so only a read from memory needs the second start.
    writer.WriteDma().Set(write_dma::kStart, true);
    if (job.ReadsMemory()) {
        writer.Control().Set(control::kDipStart, true);
    }
}

}  // namespace

bool HAL_DIVP_Process(DivpHalInst& job) {
    Writer writer(job.queue);
    _HAL_DIVP_PreSetting(writer);
    _HAL_DIVP_EnableFrameDoneIsr(writer, job);
    _HAL_DIVP_SetInputSrc(writer, job.source, job.IsQuarterTurn());
    _HAL_DIVP_SetRotate(writer, job);
    if (job.ReadsMemory()) {
        _HAL_DIVP_SetRead(writer, job.input);
    }
    _HAL_DIVP_SetCrop(writer, job);
    _HAL_DIVP_SetScaling(writer, job);
    _HAL_DIVP_SetWrite(writer, job);
    // Must stay last: the engine runs with whatever the registers hold at this point.
    _HAL_DIVP_Trigger(writer, job);
    return writer.WroteAll();
}

}  // namespace vemo::divp

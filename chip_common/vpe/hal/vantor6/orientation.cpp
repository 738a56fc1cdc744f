// Rotation, mirror and flip. The addresses that go with the last two are worked out per frame.
#include "vpe/hal/log.h"
#include "vpe/hal/vantor6/access.h"
#include "vpe/hal/vantor6/builders.h"

namespace vemo::vpe {
namespace {

constexpr const char* kLogTag = "HAL_SCL";

// The engine has one turn setting for its whole picture, so an output port is ignored. The field
// has two bits; a value above ThreeQuarters is written as no turn.
void HalSclHwSetDmaRot(const HalPort& port, Rotation rotation) {
    if (!port.IsOutput()) {
        const u32 turns = rotation <= Rotation::ThreeQuarters ? Raw(rotation) : 0;
        Shadowed(port.ctx, kRotationBank).Set(rotation::kQuarterTurns, turns);
    }
}

// Both mirror bits go into one setting, so they change together.
void HalSclHwSetDmaMirror(const ShadowBank& bank, bool mirror) {
    bank.Set(write_dma::kMirror(mirror) | write_dma::kMirrorWithoutPitch(mirror));
}

void HalSclHwSetDmaFlip(const ShadowBank& bank, bool flip) {
    bank.Set(write_dma::kFlip, flip);
}

}  // namespace

// Reports what the port is wanted to do, not what its record says was programmed last. For an
// unbound port the config stays untouched, and HalSclQuery() turns the verdict into Done with
// nothing to set.
Verdict _HalSclGetImageCfg(const HalPort& port, HalSclImageCfg& config) {
    HAL_TRACE(kTraceBuilders, "Port [%d]", port.index);
    if (!port.Record().bound) {
        return Verdict::NotBound;
    }
    const PortSettings& wanted = port.Wanted();
    config = {wanted.rotation, wanted.mirror, wanted.flip};
    HAL_TRACE(kTraceRecords, "Port [%d] Flip [%d] Mirror [%d] Rot [%s]", port.index, config.flip, config.mirror,
              NameOf(config.rotation));
    return Verdict::Done;
}

// Programs the turn only if the rotation engine is the port's input. Mirror and flip are just
// recorded here; their register bits are written by _HalSclSetMirrorFlipCfg().
void _HalSclSetRotationCfg(const HalPort& port, const HalSclImageCfg& config) {
    if (port.Input() == HalSclInputMode::Rot) {
        HAL_TRACE(kTraceProgramming, "Port [%d] Rot[%d]  Ctx:0x%p @%llu", port.index, Raw(config.rotation), &port.ctx,
                  DrvSclOsGetSystemTimeStamp());
        HalSclHwSetDmaRot(port, config.rotation);
    } else if (config.rotation != Rotation::Off) {
        SCL_ERROR("Ctx:[%p] Not Support Rot", &port.ctx);
    }
    PortRecord& record = port.Record();
    record.rotation = config.rotation;
    record.mirror = config.mirror;
    record.flip = config.flip;
}

void _HalSclSetMirrorFlipCfg(const HalPort& port, const HalSclImageCfg& config) {
    HAL_TRACE(kTraceProgramming, "Port [%d] bMirror[%d] bFlip [%d] Ctx:0x%p @%llu", port.index, config.mirror,
              config.flip, &port.ctx, DrvSclOsGetSystemTimeStamp());
    // These bits belong to the write DMAs, one for each output port. For any other port only the
    // record changes, and the recorded rotation is left alone in both cases.
    if (port.IsOutput()) {
        const ShadowBank bank = Shadowed(port.ctx, WriteDmaBank(port.index));
        HalSclHwSetDmaMirror(bank, config.mirror);
        HalSclHwSetDmaFlip(bank, config.flip);
    }
    port.Record().mirror = config.mirror;
    port.Record().flip = config.flip;
}

}  // namespace vemo::vpe

// The masks that hold frames back: one for each Bayer pipe, and the VIF's for each of its channels.
#include "isp/hal/pipeline.h"
#include "isp/hal/vantor6/registers.h"
#include "isp/log.h"

namespace vemo::isp {
namespace {

struct PipeMask {
    Flag masked;
    Flag inForce;
    Flag immediate;  // the mask does not wait for the double buffer
};

constexpr PipeMask kPipeMasks[] = {
    {{Offset(0x1C), Bit(0)}, {Offset(0x1C), Bit(8)}, {Offset(0x18), Bit(13)}},
    {{Offset(0x1E), Bit(0)}, {Offset(0x1E), Bit(8)}, {Offset(0x18), Bit(14)}},
};

constexpr Bank kVifGroups[] = {Bank::Number(0x1304), Bank::Number(0x1305), Bank::Number(0x1306), Bank::Number(0x1307)};
constexpr u32 kChannelsPerVifGroup = 4;
constexpr Field<> kFirstVifMask{Offset(0x10)};

const PipeMask* FindMask(u32 pipe, const char* caller) {
    if (pipe >= std::size(kPipeMasks)) {
        ISP_DEBUG("[%s] error, incorrect ISP channel!!!\n", caller);
        return nullptr;
    }
    return &kPipeMasks[pipe];
}

}  // namespace

u32 HalIspInputMask(IspHalHandle& hal, u32 pipe, bool masked) {
    const PipeMask* mask = FindMask(pipe, __func__);
    if (mask == nullptr) {
        return 0;
    }
    hal.isp0_cfg.Set(mask->masked, masked);
    const bool inForce = hal.isp0_cfg.Get(mask->inForce);
    hal.isp0_cfg.Set(mask->immediate, false);
    return inForce;
}

void HalIspInputMask_RegShadow(IspHalHandle& hal, u32 pipe, bool shadowed) {
    if (const PipeMask* mask = FindMask(pipe, __func__)) {
        hal.isp0_cfg.Set(mask->immediate, !shadowed);
    }
}

u32 HalIspGetInputMask(IspHalHandle& hal, u32 pipe) {
    const IspBank bank = hal.isp0_cfg;
    const auto& [first, second] = kPipeMasks;
    CamOsPrintf("[p0_s=%d, p1_s=%d, p0_m=%d, p1_m=%d]\n", bank.Get(first.inForce), bank.Get(second.inForce),
                bank.Get(first.masked), bank.Get(second.masked));
    CamOsPrintf("[load_p0_m=%d, load_p1_m=%d]\n", bank.Get(first.immediate), bank.Get(second.immediate));
    CamOsPrintf("[db_mode=%d, lock_mode=%d, load=%d]\n", bank.Get(top::kBufferMode), bank.Get(top::kBufferLock),
                bank.Get(top::kBufferBypass));
    return pipe < std::size(kPipeMasks) && bank.Get(kPipeMasks[pipe].inForce);
}

u32 HalIspVif_GetHdrChOffset() {
    return 1;
}

u32 HalIspVif_GetSensorMask() {
    u32 masked = 0;
    for (u32 channel = 0; channel < std::size(kVifGroups) * kChannelsPerVifGroup; ++channel) {
        const Bank group = kVifGroups[channel / kChannelsPerVifGroup];
        if (group.Get(kFirstVifMask.Next(channel % kChannelsPerVifGroup)) != 0) {
            masked |= 1u << channel;
        }
    }
    return masked;
}

u8 HalIspVif_SensorMask(u32 channel, u16 value) {
    u8 previous = 0;
    for (const Bank group : kVifGroups) {
        if (channel >= kChannelsPerVifGroup) {
            ISP_DEBUG("[%s] err, over VIF chanel number \n", __func__);
            continue;
        }
        previous = static_cast<u8>(group.Get(kFirstVifMask.Next(channel)));
        group.Set(kFirstVifMask.Next(channel), value);
    }
    return previous;
}

}  // namespace vemo::isp

#include "disp/drv/irq.h"

#include <optional>

#include "base/thread.h"
#include "disp/debug.h"
#include "disp/hal/irq.h"
#include "disp/hal/names.h"

namespace vemo::disp {
namespace {

// How an object's interrupt is reached.
struct IrqKind {
    IrqType type;
    IrqOperation enable;
    IrqOperation getFlag;
    IrqOperation clear;
    IrqOperation getLine;
};

using enum IrqOperation;
constexpr IrqKind kDeviceIrq{kIrqVsync, Enable, GetFlag, Clear, GetLine};
constexpr IrqKind kDmaIrq{kIrqDmaDone, DmaEnable, DmaGetFlag, DmaClear, DmaGetLine};

constexpr std::array<const char*, kDeviceCount> kHandlerNames{"kdisp_interisr0", "kdisp_interisr1"};

constinit std::array<std::optional<u32>, kIrqLineCount> gstDispIrqCfg;
constinit std::array<Slot<Irq>, kDeviceCount> gTimeZoneIrq;  // by device slot

const IrqKind* KindOf(const Ctx& ctx, Caller caller = {}) {
    if (ctx.type == ObjectType::Device) {
        return &kDeviceIrq;
    }
    if (ctx.type == ObjectType::Dma) {
        return &kDmaIrq;
    }
    VEMO_ERROR_AS(caller, "%s %d, CtxType=%s, Wrong\n", NameOf(ctx.type));
    return nullptr;
}

std::optional<u32> Ask(const Ctx& ctx, IrqOperation operation, u32 types = 0) {
    u32 answer = 0;
    return HalDispIrqIoCtl({operation, types, &ctx, &answer}) ? std::optional(answer) : std::nullopt;
}

bool Switch(const Ctx& ctx, IrqOperation operation, u32 types, bool on) {
    u32 enable = on;
    return HalDispIrqIoCtl({operation, types, &ctx, &enable});
}

std::optional<u32> NumberOfLine(u32 line, Caller caller = {}) {
    if (!gstDispIrqCfg[line]) {
        VEMO_ERROR_AS(caller, "%s %d, Irq Idx %d, not init\n", line);
    }
    return gstDispIrqCfg[line];
}

std::optional<u32> NumberOf(const Ctx& ctx, IrqOperation getLine, Caller caller = {}) {
    const std::optional<u32> line = Ask(ctx, getLine);
    if (!line) {
        VEMO_ERROR_AS(caller, "%s %d, Irq Ioctl(%d) Fail\n", static_cast<u32>(getLine));
        return std::nullopt;
    }
    return NumberOfLine(*line, caller);
}

bool HasTimeZoneIrq(const Ctx& device) {
    const bool supported = Ask(device, TimeZoneSupported).value_or(0) != 0;
    if (!supported) {
        DISP_TRACE(kTraceTimeZone, "%s %d, Not Support\n");
    }
    return supported;
}

int OnTimeZoneIrq(u32, void* cookie) {
    const Ctx& device = *static_cast<const Ctx*>(cookie);
    const u32 found = Ask(device, TimeZoneGetFlag, kIrqVdeFalling).value_or(0);
    HalDispIrqIoCtl({TimeZoneClear, found, &device});
    return CAM_IRQ_HANDLED;
}

}  // namespace

u32 DrvDispIrqGetIrqCount() {
    return kIrqLineCount;
}

bool DrvDispIrqSetIsrNum(u32 line, u32 number) {
    if (line >= kIrqLineCount) {
        DISP_ERROR("%s %d, DevId too big: %d\n", line);
        return false;
    }
    gstDispIrqCfg[line] = number;
    return true;
}

bool DrvDispIrqGetIsrNum(const Ctx& ctx, u32& number) {
    const IrqKind* kind = KindOf(ctx);
    const std::optional<u32> found = kind != nullptr ? NumberOf(ctx, kind->getLine) : std::nullopt;
    number = found.value_or(0);
    return found.has_value();
}

bool DrvDispIrqGetIsrNumByDevId(u32 deviceId, u32& number) {
    const std::optional<u32> found = deviceId < kDeviceCount ? NumberOfLine(kLineVideo0 + deviceId) : std::nullopt;
    number = found.value_or(0);
    return found.has_value();
}

bool DrvDispIrqEnable(const Ctx& ctx, u32 number, bool enable) {
    u32 own = 0;
    if (!DrvDispIrqGetIsrNum(ctx, own)) {
        return false;
    }
    if (number != own) {
        DISP_ERROR("%s %d, IrqNum not match %d != %d\n", number, own);
        return false;
    }
    const IrqKind& kind = *KindOf(ctx);
    return Switch(ctx, kind.enable, kind.type, enable);
}

bool DrvDispIrqGetFlag(const Ctx& ctx, VemoDispIrqFlag& flag) {
    const IrqKind* kind = KindOf(ctx);
    const std::optional<u32> pending = kind != nullptr ? Ask(ctx, kind->getFlag, kind->type) : std::nullopt;
    if (pending) {
        flag = {kind->type, *pending};
    }
    return pending.has_value();
}

bool DrvDispIrqClear(const Ctx& ctx, const VemoDispIrqFlag& flag) {
    const IrqKind* kind = KindOf(ctx);
    return kind != nullptr && HalDispIrqIoCtl({kind->clear, flag.type & flag.flag, &ctx});
}

bool DrvDispIrqCreateInternalIsr(Ctx& device) {
    if (!HasTimeZoneIrq(device)) {
        return true;
    }
    const std::optional<u32> number = NumberOf(device, TimeZoneGetLine);
    if (!number) {
        return false;
    }
    Irq& irq = gTimeZoneIrq[device.index].Emplace();
    constexpr u32 kFlags = CAM_IRQF_SHARED | CAM_IRQF_ONESHOT;
    if (irq.Request(*number, OnTimeZoneIrq, kHandlerNames[device.DeviceId()], &device, kFlags) != 0) {
        DISP_ERROR("%s %d, Attach Irq Fail\n");
        return false;
    }
    CamOsIrqDisable(*number);
    CamOsIrqEnable(*number);
    DISP_TRACE(kTraceTimeZone, "%s %d, IrqNum=%d\n", *number);
    return Switch(device, TimeZoneEnable, kIrqVdeFalling, true);
}

// The line itself stays enabled, for the upper layer's DMA handler shares it. So the source has to go quiet first.
bool DrvDispIrqDestroyInternalIsr(const Ctx& device) {
    if (!HasTimeZoneIrq(device)) {
        return true;
    }
    const bool masked = Switch(device, TimeZoneEnable, kIrqVdeFalling, false);
    gTimeZoneIrq[device.index].Reset();
    return masked;
}

}  // namespace vemo::disp

/*
 * Serves interrupt requests for a display device or for a DMA context, which borrows the device it
 * is bound to. HalDispIrqIoCtl checks the request, finds the device id and runs the entry of
 * kOperations at the operation's number. Handlers turn interrupt types into register bits and back
 * through an IrqGroup, and answer by writing through the request's parameter. The time zone and
 * hot plug flag reads also keep their last result in the globals, which the two copy operations
 * return without touching a register, so a flag read has to come first.
 */
#include "disp/hal/irq.h"

#include "base/math.h"
#include "disp/debug.h"
#include "disp/hal/vantor6/lock_monitor.h"
#include "disp/hal/vantor6/output_regs.h"
#include "disp/os.h"

namespace vemo::disp {
namespace {

// The bit of an interrupt type, the same in the mask, status and clear registers of its group.
struct TypeBit {
    IrqType type;
    u16 bit;
};

constexpr TypeBit kVideoBits[] = {{kIrqVsync, 0x01}};
constexpr TypeBit kDmaBits[] = {{kIrqDmaActive, 0x08}, {kIrqDmaDone, kTopIrqDmaDone}};
constexpr TypeBit kTimeZoneBits[] = {
    {kIrqVdeFalling, 0x10}, {kIrqVdeRising, 0x20}, {kIrqVsyncFalling, 0x40}, {kIrqVsyncRising, 0x80}};
constexpr TypeBit kHotPlugBits[] = {{kIrqVgaPlugged, 0x04}, {kIrqVgaUnplugged, 0x08}};

struct IrqGroup {
    // Types that the group does not list add nothing, so a request for foreign types gives 0. For
    // kTimeZone, kIrqVdeRising | kIrqVsyncRising gives 0x20 | 0x80 = 0xA0.
    u16 BitsOf(u32 types) const {
        u16 result = 0;
        for (const auto& [type, bit] : bits) {
            result |= (types & type) != 0 ? bit : 0;
        }
        return result;
    }

    // The way back from a register word; bits outside the table are dropped. This matters for the
    // top registers, whose status word also carries another group's bits.
    u32 TypesOf(u16 word) const {
        u32 result = 0;
        for (const auto& [type, bit] : bits) {
            result |= (word & bit) != 0 ? type : 0u;
        }
        return result;
    }

    std::span<const TypeBit> bits;
    DeviceAddresses mask;  // 1 masks
    DeviceAddresses status;
};

// The DMA and time zone groups share these registers, so a write to the mask must be limited to
// the bits of its own group.
constexpr DeviceAddresses kTopMask{TopIrqMask(0), TopIrqMask(1)};
constexpr DeviceAddresses kTopStatus{TopIrqStatus(0), TopIrqStatus(1)};

constexpr IrqGroup kVideo{kVideoBits, {0x117018, 0x117518}, {0x117004, 0x117504}};
constexpr IrqGroup kDma{kDmaBits, kTopMask, kTopStatus};
constexpr IrqGroup kTimeZone{kTimeZoneBits, kTopMask, kTopStatus};
// Both devices have the same hot plug registers, so a change made for one device holds for the
// other.
constexpr IrqGroup kHotPlug{kHotPlugBits, {0x115076, 0x115076}, {0x11507C, 0x11507C}};
constexpr u32 kHotPlugClear = 0x11507A;

constinit std::array<TimeZoneStatus, kDeviceCount> gstTimeZoneStatus{};
constinit u32 gu32VgaHpdIsrStatus = 0;

// A request, with the device whose registers it means.
struct Call : HalDispIrqIoctlConfig {
    // The parameter must point to a u32 for each operation that uses this. It is input for the
    // enable operations and output for the flag and id ones.
    u32& Value() const { return *static_cast<u32*>(parameter); }
    u32 TraceBit() const { return ctx->type == ObjectType::Dma ? kTraceDmaIrq : kTraceDeviceIrq; }

    u32 deviceId;
};

// The group is a template argument, so each instance has the plain signature that kOperations
// stores.
template <const IrqGroup& group>
void Enable(const Call& call) {
    const bool enable = call.Value() != 0;
    // A set mask bit blocks the interrupt, hence the inversion: enabling writes 0 to the chosen
    // bits and disabling writes 1. The last argument keeps the other bits of the register as they
    // are.
    CpuAccess::Write(group.mask[call.deviceId], static_cast<u16>(AllIf(!enable)), group.BitsOf(call.types));
    DISP_TRACE(call.TraceBit(), "%s %d, Type:%x, En:%d\n", call.types, enable);
}

template <const IrqGroup& group>
void GetFlag(const Call& call) {
    const u16 status = CpuAccess::Read(group.status[call.deviceId]);
    // Pending types that were not asked for are left out. With 0x30 pending in kTimeZone and just
    // kIrqVdeRising requested, the answer is kIrqVdeRising alone.
    call.Value() = group.TypesOf(status) & call.types;
    DISP_TRACE(call.TraceBit(), "%s %d, enType:%x, Flag:%x (%04x %04x)\n", call.types, call.Value(), status,
               group.BitsOf(call.types));
}

// The video interrupt has no clear register: masking it drops it.
void ClearVideo(const Call& call) {
    if (const u16 bits = kVideo.BitsOf(call.types)) {
        // The order counts: the first write masks the interrupt and the second unmasks it, so it
        // ends up enabled whatever the mask held before.
        CpuAccess::Write(kVideo.mask[call.deviceId], bits, bits);
        CpuAccess::Write(kVideo.mask[call.deviceId], 0, bits);
    }
    DISP_TRACE(call.TraceBit(), "%s %d, enType:%x\n", call.types);
}

// The whole register is written: writing back a bit that was read as pending would clear that one too.
template <const IrqGroup& group>
void ClearTop(const Call& call) {
    const u16 bits = group.BitsOf(call.types);
    CpuAccess::Write(group.status[call.deviceId], bits);
    DISP_TRACE(call.TraceBit(), "%s %d, Id:%d, enType:%x, Msk:%04x, Val:%04x \n", call.deviceId, call.types, bits,
               bits);
}

void ClearHotPlug(const Call& call) {
    const u16 bits = kHotPlug.BitsOf(call.types);
    CpuAccess::Write(kHotPlugClear, bits, bits);
    DISP_TRACE(call.TraceBit(), "%s %d, enType:%x\n", call.types);
}

// Answers with a constant. Any device id other than 1 gets the first value, and a single argument
// serves both devices.
template <u32 forDevice0, u32 forDevice1 = forDevice0>
void Give(const Call& call) {
    call.Value() = call.deviceId == 1 ? forDevice1 : forDevice0;
}

void OnActiveAreaEnd(const Call& call) {
    CmdqContext* context = call.ctx->Hardware().cmdq[call.deviceId];
    // A device may have no command queue, and syncs are counted only while a wait is pending. The
    // lock monitor below is stepped in either case.
    if (context != nullptr && context->counters.waitPending) {
        context->counters.syncs = FrameCounters::Next(context->counters.syncs);
    }
    StepLockMonitor(call.deviceId);
}

void GetTimeZoneFlag(const Call& call) {
    // Taken before the status read, so that the time of an edge does not include the read and its
    // trace.
    const u64 nowUs = DrvDispOsGetSystemTimeStamp();
    GetFlag<kTimeZone>(call);

    TimeZoneStatus& status = gstTimeZoneStatus[call.deviceId];
    const u32 flags = call.Value();
    // An edge that is not flagged keeps the time of its last sighting.
    const auto stamp = [&](IrqType edge, u64& lastSeenUs) {
        if ((flags & edge) != 0) {
            lastSeenUs = nowUs;
        }
    };
    stamp(kIrqVsyncRising, status.vsyncRisingUs);
    stamp(kIrqVsyncFalling, status.vsyncFallingUs);
    stamp(kIrqVdeRising, status.vdeRisingUs);
    stamp(kIrqVdeFalling, status.vdeFallingUs);
    // The flags are already narrowed to the requested types, so a request must include
    // kIrqVdeFalling for the frame work to run.
    if ((flags & kIrqVdeFalling) != 0) {
        OnActiveAreaEnd(call);
    }
    status.flags = flags;
}

// Here the parameter must point to a TimeZoneStatus, not to a u32.
void CopyTimeZoneStatus(const Call& call) {
    *static_cast<TimeZoneStatus*>(call.parameter) = gstTimeZoneStatus[call.deviceId];
}

void GetHotPlugFlag(const Call& call) {
    GetFlag<kHotPlug>(call);
    gu32VgaHpdIsrStatus = call.Value();
}

void CopyHotPlugStatus(const Call& call) {
    call.Value() = gu32VgaHpdIsrStatus;
}

struct Operation {
    void (*run)(const Call& call);
    // Entries without a name of their own are traced with this one.
    const char* name = "UNKNOWN";
};

// In the order of IrqOperation.
constexpr Operation kOperations[] = {
    {Enable<kVideo>, "ENABLE"},
    {GetFlag<kVideo>, "GET_FLAG"},
    {ClearVideo, "CLEAR"},
    {Give<kLineVideo0, kLineVideo1>},
    {Enable<kDma>, "DMA_ENABLE"},
    {GetFlag<kDma>, "DMA_GET_FLAG"},
    {ClearTop<kDma>, "DMA_CLEAR"},
    {Give<kLineTop0, kLineTop1>},
    {Give<true>, "TIMEZONE_SUPPORTED"},
    {Give<kLineTop0, kLineTop1>, "TIMEZONE_GET_ID"},
    {Enable<kTimeZone>, "TIMEZONE_ENABLE"},
    {GetTimeZoneFlag, "TIMEZONE_GET_FLAG"},
    {ClearTop<kTimeZone>, "TIMEZONE_CLEAR"},
    {CopyTimeZoneStatus},
    {Give<false>, "VGA_HPD_SUPPORTED"},
    {Give<kLineVgaHotPlug>, "VGA_HPD_GET_ID"},
    {Enable<kHotPlug>, "VGA_HPD_ENABLE"},
    {GetHotPlugFlag, "VGA_HPD_GET_FLAG"},
    {ClearHotPlug, "VGA_HPD_CLEAR"},
    {CopyHotPlugStatus},
};
// Catches an entry missing at the end, but not two entries that have changed places.
static_assert(std::size(kOperations) == Raw(IrqOperation::VgaHotPlugStatus) + 1);

// Matches the whole value, not single bits: a combination without its own entry is reported as
// UNKNOWN.
const char* TypeName(u32 types) {
    static constexpr struct {
        u32 types;
        const char* name;
    } kNames[] = {
        {0, "NONE"},
        {kIrqVsync, "VSYNC"},
        {kIrqVde, "VDE"},
        {kIrqVdeFalling, "TIMEZONE_VDE_NEGATIVE"},
        {kIrqVdeRising, "TIMEZONE_VDE_POSITIVE"},
        {kIrqVsyncFalling, "TIMEZONE_VSYNC_NEGATIVE"},
        {kIrqVsyncRising, "TIMEZONE_VSYNC_POSITIVE"},
        {kIrqVgaPlugged, "TIMEZONE_VGP_HPD_ON"},
        {kIrqVgaUnplugged, "TIMEZONE_VGP_HPD_OFF"},
        {kIrqVgaPlugged | kIrqVgaUnplugged, "TIMEZONE_VGA_HPD_ON_OFF"},
        {kIrqDmaActive, "DMA_ACTIVE_ON"},
        {kIrqDmaDone, "DMA_ACTIVE_OFF"},
    };
    for (const auto& entry : kNames) {
        if (entry.types == types) {
            return entry.name;
        }
    }
    return "UNKNOWN";
}

}  // namespace

bool HalDispIrqIoCtl(const HalDispIrqIoctlConfig& request) {
    if (request.ctx == nullptr) {
        DISP_ERROR("%s %d, Null DispCtx\n");
        return false;
    }
    const Ctx& ctx = *request.ctx;
    const bool isDma = ctx.type == ObjectType::Dma;
    // A DMA context has no device until a source is bound, so its pointer can be null; a device
    // context always yields one.
    const DeviceContain* device = isDma ? ctx.Dma().source : &ctx.Device();
    if (device == nullptr) {
        DISP_ERROR("%s %d, Dma No Bind Src Device\n");
        return false;
    }
    if (Raw(request.operation) >= std::size(kOperations)) {
        DISP_ERROR("%s %d, UnKnown Irq Iocl:%d\n", Raw(request.operation));
        return false;
    }
    const Operation& operation = kOperations[Raw(request.operation)];
    if (isDma) {
        DISP_TRACE(kTraceDmaIrq, "%s %d, CtxId:%d, DmaId:%d, Ioctl:%s, IrqType:%s\n", ctx.index, ctx.Id(),
                   operation.name, TypeName(request.types));
    } else {
        DISP_TRACE(kTraceDeviceIrq, "%s %d, CtxId:%d, DevId:%d, Ioctl:%s, IrqType:%s\n", ctx.index, ctx.Id(),
                   operation.name, TypeName(request.types));
    }
    // The handler gets a copy of the request, but the parameter still points to the caller's
    // memory, where the answer lands.
    operation.run({request, device->id});
    return true;
}

}  // namespace vemo::disp

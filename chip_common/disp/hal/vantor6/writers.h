// The kinds of row that the register tables are made of. A row is called like a function: HalDispSetTgenHtt(2199, ctx).
#pragma once

#include "base/registers.h"
#include "disp/hal/reg_access.h"

namespace vemo::disp {

// A register by its whole address, for kChip and Stream.
constexpr Reg At(u32 address) {
    return Reg::AtOffset(address);
}

// For a switch that is several bits wide.
constexpr u32 AllIf(bool on) {
    return on ? kFullMask : 0;
}

constexpr u32 PackBytes(u8 low, u8 high) {
    return kLowByte.Put(low) | kHighByte.Put(high);
}

// Through a context, in its mode. Without one nothing is written.
struct StreamAccess {
    void Write(u32 address, u16 value, u16 mask) const {
        if (context != nullptr) {
            HalDispUtilityW2BYTEMSK(address, value, mask, *context);
        }
    }

    CmdqContext* context;
};

// To the image and the bus at once.
struct DirectAccess {
    static void Write(u32 address, u16 value, u16 mask) { HalDispUtilityW2BYTEMSKDirect(address, value, mask); }
};

using StreamBank = BasicBank<StreamAccess>;
using DirectBank = BasicBank<DirectAccess>;

inline StreamBank Stream(CmdqContext* context, u32 base = 0) {
    return StreamBank::AtAddress(base, {context});
}

// The context of the device that an object belongs to; the DMA belongs to none. Its id is the device's.
inline CmdqContext* DeviceCmdq(const Ctx& ctx) {
    return ctx.type != ObjectType::Dma ? HalDispGetCmdqByCtx(ctx) : nullptr;
}

// A register that each device has, or that both share.
using DeviceAddresses = std::array<u32, kDeviceCount>;

// The registers from the device's own address on.
inline StreamBank _HalDispOp2GetCmdqAndReg(const Ctx& ctx, const DeviceAddresses& addresses) {
    CmdqContext* context = DeviceCmdq(ctx);
    return Stream(context, context != nullptr ? addresses[context->id] : 0);
}

constexpr Reg kFirstReg = Reg::AtIndex(0);

// A number in some bits of a device's register.
struct DeviceField {
    constexpr DeviceField(u32 device0, u32 device1, Bits where) : addresses{device0, device1}, bits(where) {}
    constexpr DeviceField(u32 shared, Bits where) : DeviceField(shared, shared, where) {}

    void operator()(u32 value, const Ctx& ctx) const;

    DeviceAddresses addresses;
    Bits bits;
};

// A switch, which sets or clears all of its bits.
struct DeviceFlag : DeviceField {
    using DeviceField::DeviceField;

    void operator()(bool on, const Ctx& ctx) const { DeviceField::operator()(AllIf(on), ctx); }
};

// Reads the register of a field from the bus; 0 for an object without a device.
struct DeviceReader {
    u16 operator()(const Ctx& ctx) const;

    DeviceField field;
};

// See HalDispUtilityWriteDelayCmd for the unit.
void RecordDelay(u32 count, const Ctx& ctx);

}  // namespace vemo::disp

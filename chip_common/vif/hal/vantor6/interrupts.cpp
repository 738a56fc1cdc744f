/*
 * Masks, forces, clears and reads two sets of interrupts in a group's block: nine bits for the
 * group and four for each sub-channel. The ITU_TDM methods mostly work on the nibble of the
 * channel they are given, while the group's mask, force and clear go through InputField and its
 * channel check. Masking and unmasking read the present mask and change only the bits passed in.
 */
#include "vif/hal/interrupts.h"

#include "vif/hal/input_fields.h"
#include "vif/hal/vantor6/banks.h"

namespace vemo::vif {
namespace {

constexpr Bits kGroupIrqs{0, 8};
constexpr InputField kGroupMask{{At(0x5B), kGroupIrqs}};
constexpr InputField kGroupForce{{At(0x5C), kGroupIrqs}};
constexpr InputField kGroupClear{{At(0x5D), kGroupIrqs}};
constexpr Field<> kGroupFinalStatus{At(0x5E), kGroupIrqs};
constexpr Field<> kGroupRawStatus{At(0x5F), kGroupIrqs};

// Each of these has a nibble per sub-channel.
constexpr Reg kChannelMask = At(0x60);
constexpr Reg kChannelForce = At(0x65);
constexpr Reg kChannelClear = At(0x6A);
constexpr Reg kChannelFinalStatus = At(0x70);
constexpr Field<> kUnusedSourcesMask{At(0x64), {0, 3}};

constexpr u32 kBitsPerSubChannel = 4;

// Channel 6 is sub-channel 2, so its shift is 8 and its nibble covers bits 8 to 11.
constexpr u8 ShiftOf(u32 channel) {
    return static_cast<u8>(kBitsPerSubChannel * SubChannelOf(channel));
}

constexpr Field<> Nibble(Reg reg, u32 channel) {
    return {reg, {ShiftOf(channel), static_cast<u8>(ShiftOf(channel) + kBitsPerSubChannel - 1)}};
}

}  // namespace

void HalVif_ITU_TDM_IrqMask(u32 channel, u32 bits) {
    // Each masking call also masks this separate nibble. Unmasking does not touch it, so it stays
    // masked.
    ChannelBlock(channel).Set(kUnusedSourcesMask, kIrqAll);
    ChannelBlock(channel).Set(Nibble(kChannelMask, channel), HalVif_ITU_TDM_IrqMaskGet(channel) | bits);
}

void HalVif_ITU_TDM_IrqUnMask(u32 channel, u32 bits) {
    // The mask read back has four bits, so the ones that ~bits has higher up vanish: 0xF without
    // 0x2 gives 0xD.
    ChannelBlock(channel).Set(Nibble(kChannelMask, channel), HalVif_ITU_TDM_IrqMaskGet(channel) & ~bits);
}

u32 HalVif_ITU_TDM_IrqMaskGet(u32 channel) {
    return ChannelBlock(channel).Get(Nibble(kChannelMask, channel));
}

void HalVif_ITU_TDM_IrqForce(u32 channel, u32 bits) {
    ChannelBlock(channel).Store(Nibble(kChannelForce, channel)(bits));
}

void HalVif_ITU_TDM_IrqClr(u32 channel, u32 bits) {
    // The bits are given from 0 up and moved into place here: 0x3 for channel 5 lands as 0x30.
    ChannelBlock(channel).Store(Nibble(kChannelClear, channel)(bits));
}

void HalVif_ITU_TDM_IrqClr1(u32 channel, u32 bits) {
    HalVif_ITU_TDM_IrqClr(channel, bits);
}

u32 HalVif_ITU_TDM_IrqFinalStatus(u32 channel) {
    return ChannelBlock(channel).Get(Nibble(kChannelFinalStatus, channel));
}

u32 HalVif_ITU_TDM_IrqRawStatus(u32 channel) {
    return HalVif_IrqRawStatus(channel) >> ShiftOf(channel);
}

void HalVif_IrqMask(u32 channel, u32 bits) {
    kGroupMask(channel, kGroupMask(channel) | bits);
}

void HalVif_IrqUnMask(u32 channel, u32 bits) {
    kGroupMask(channel, kGroupMask(channel) & ~bits);
}

u32 HalVif_IrqMaskGet(u32 channel) {
    return kGroupMask(channel);
}

void HalVif_IrqForce(u32 channel, u32 bits) {
    kGroupForce(channel, bits);
}

void HalVif_IrqClr(u32 channel, u32 bits) {
    kGroupClear(channel, bits);
}

void HalVif_IrqClr1(u32 channel, u32 bits) {
    // Raises the bits and then lowers them again, keeping the others as they were read.
    // HalVif_IrqClr writes its value once and does not lower it.
    kGroupClear(channel, kGroupClear(channel) | bits);
    kGroupClear(channel, kGroupClear(channel) & ~bits);
}

u32 HalVif_IrqFinalStatus(u32 channel) {
    // Read from the block directly, without InputField's check, so any channel of the group gets
    // the status.
    return ChannelBlock(channel).Get(kGroupFinalStatus);
}

u32 HalVif_IrqRawStatus(u32 channel) {
    return ChannelBlock(channel).Get(kGroupRawStatus);
}

}  // namespace vemo::vif

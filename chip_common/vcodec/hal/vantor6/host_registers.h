// The VPU's host interface: 32-bit registers at plain byte offsets.
#pragma once

#include "base/math.h"
#include "base/registers.h"
#include "vcodec/hal/device.h"

namespace vemo::vcodec {

struct HostReg {
    u32 offset;

    // The register `count` places further on.
    constexpr HostReg Next(u32 count = 1) const { return {offset + count * u32{sizeof(u32)}}; }
};

constexpr HostReg VHI_POWER_ON_CONFIG{0x000};
constexpr HostReg VHI_VCPU_PC{0x004};
constexpr HostReg VHI_VCPU_LR{0x008};
constexpr HostReg VHI_VCPU_REG_INDEX{0x014};
constexpr HostReg VHI_VCPU_REG_DATA{0x01C};
constexpr HostReg VHI_VPU_FIO_CTRL_ADDR{0x020};
constexpr HostReg VHI_VPU_FIO_DATA{0x024};
constexpr HostReg VHI_INT_REASON_HOST{0x030};
constexpr HostReg VHI_INT_REASON_CLEAR{0x034};
constexpr HostReg VHI_HOST_INT_REQ{0x038};
constexpr HostReg VHI_INT_CLEAR{0x03C};
constexpr HostReg VHI_INT_STATUS{0x044};
constexpr HostReg VHI_INT_ENABLE{0x048};
constexpr HostReg VHI_INT_REASON{0x04C};
constexpr HostReg VHI_RESET_REQ{0x050};
constexpr HostReg VHI_RESET_STATUS{0x054};
constexpr HostReg VHI_REMAP_CTRL{0x060};
constexpr HostReg VHI_REMAP_VADDR{0x064};
constexpr HostReg VHI_REMAP_PADDR{0x068};
constexpr HostReg VHI_VPU_REMAP_CORE_START{0x06C};
constexpr HostReg VHI_BUSY{0x070};
constexpr HostReg VHI_VCPU_BUS_STATE{0x078};
constexpr HostReg VHI_HW_CONFIG0{0x098};
constexpr HostReg VHI_HW_CONFIG1{0x09C};

// The command block. What lies between the instance and the warnings belongs to each command.
constexpr HostReg VHI_CMD_CODE{0x100};
constexpr HostReg VHI_CMD_OPTION{0x104};
constexpr HostReg VHI_RET_SUCCESS{0x108};
constexpr HostReg VHI_RET_FAIL_REASON{0x10C};
constexpr HostReg VHI_CMD_INSTANCE_INFO{0x110};
constexpr HostReg VHI_PIC_WARN_INFO{0x1D4};
constexpr HostReg VHI_PIC_ERR_INFO{0x1D8};
constexpr HostReg VHI_PIC_RESULT_OK{0x1DC};
constexpr HostReg VHI_QUEUE_STATUS{0x1E0};
constexpr HostReg VHI_EMPTY_INST{0x1E4};
constexpr HostReg VHI_DONE_INST{0x1E8};
constexpr HostReg VHI_VLC_INST{0x1F0};
constexpr HostReg VHI_OTHER_INST{0x1FC};
constexpr u32 kCommandBlockRegisters = 64;

constexpr HostReg VHI_PRODUCT_CODE{0x1044};

constexpr Bits kLowHalf{0, 15};
constexpr Bits kHighHalf{16, 31};

constexpr u32 Halves(u32 high, u32 low) {
    return kHighHalf.Put(high) | kLowHalf.Put(low);
}

inline u32 Read(HostReg reg) {
    return codec3_read_register(kCore, reg.offset);
}

inline BusAddr ReadAddress(HostReg reg) {
    return BusAddr{Read(reg)};
}

inline void Write(HostReg reg, u32 value) {
    codec3_write_register(kCore, reg.offset, value);
}

inline void Write(HostReg reg, BusAddr address) {
    Write(reg, Raw(address));
}

// Most buffers take two registers in a row.
inline void WriteAddressAndSize(HostReg first, BusAddr address, u32 size) {
    Write(first, address);
    Write(first.Next(), size);
}

inline void WriteAddressAndSize(HostReg first, const VpuBuffer& buffer) {
    WriteAddressAndSize(first, buffer.phys_addr, buffer.size);
}

}  // namespace vemo::vcodec

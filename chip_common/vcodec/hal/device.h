// The bottom of the VPU host library: the device record, register access, waits and the two locks.
//
// Only core 0 exists. Asked for another, or while the device is closed, a function does nothing and answers -1.
#pragma once

#include <vemo/codec.h>

#include <span>

#include "vcodec/hal/vpu_types.h"

namespace vemo::vcodec {

constexpr s32 __VPU_BUSY_TIMEOUT = 10'000;  // ms
constexpr u32 kProductCode = 0x7100;
constexpr u32 kUnreadable = 0xFFFFFFFF;

constexpr VpuBuffer kDefaultSram{0x1D000, BusAddr{0x26800}, nullptr};
constexpr PictureSize kDefaultMaxEncodeSize{4096, 2176};
constexpr PictureSize kDefaultMaxDecodeSize{4096, 4096};

// A bit of VpuDeviceInfo::busOptions: entropy data lives in on-chip memory and per-picture buffers, not in the
// common memory.
constexpr u32 kBusOptionOnChipEntropy = 1u << 4;

struct VpuInstancePool {
    std::array<VpuCodecInstance, kMaxInstances> slots;
    VpuBuffer commonMemory;  // of size 0 until it is allocated
    s32 openInstances;
    bool initialised;
    VpuCodecInstance* pended;
};

// The firmware's memory: one allocation, from either heap, and its pieces.
struct CommonMemory {
    VpuBuffer vpu_protected_common_memory;
    VpuBuffer vpu_common_memory;
    VpuBuffer vpu_code_memory;
    VpuBuffer vdec_task_memory;
    VpuBuffer vpu_temp_memory;
    VpuBuffer vpu_vlc_memory;  // stays empty under kBusOptionOnChipEntropy
    VpuBuffer reserved;
    VpuBuffer firmwareInfo;
    VpuBuffer vpu_ramlog_memory;
};

struct VpuDeviceInfo {
    bool open;
    s32 users;
    u32 registerWindow;  // a CPU address; 0 while a recovery has taken the registers away
    CommonMemory memory;
    VpuBuffer vpu_sram_memory;
    u32 bootWord;
    u32 busOptions;
    PictureSize maxEncodeSize;
    PictureSize maxDecodeSize;
    u32 encoderSramSize;
    u32 decoderSramSize;
    bool recovering;  // a firmware reload is pending: the last release keeps the device open
    bool firmwareRunning;
    // These two survive a close.
    CodecMemAllocatorCallbacks encoderAllocator;
    CodecMemAllocatorCallbacks decoderAllocator;
};

// Null for another core; valid while the device is closed too.
VpuDeviceInfo* codec3_get_device_info(u32 core);

inline VpuDeviceInfo& Device() {
    return *codec3_get_device_info(kCore);
}

// The first user sets the device up and allocates its common memory; the last undoes that.
s32 codec3_init(u32 core);
s32 codec3_release(u32 core);
s32 codec3_probe(u32 core);
s32 codec3_hw_reset(u32 core);
bool DeviceIsOpen(u32 core);
bool RegistersReachable(u32 core);

VpuInstancePool* codec3_get_instance_pool(u32 core);
s32 codec3_open_instance(u32 core);
s32 codec3_close_instance(u32 core);
s32 codec3_get_instance_num(u32 core);

s32 codec3_set_sram_memory(u32 core, const VpuBuffer* sram);
s32 codec3_get_sram_memory(u32 core, VpuBuffer* sram);

// The core lock masks interrupts. Both locks live as long as the module; unlock only after a lock that answered 0.
s32 codec3_lock(u32 core);
void codec3_unlock(u32 core);
s32 codec3_disp_lock(u32 core);
void codec3_disp_unlock(u32 core);

// The host-interface registers, by byte offset, and the registers behind their "fio" window.
void codec3_write_register(u32 core, u32 offset, u32 value);
u32 codec3_read_register(u32 core, u32 offset);
void codec3_fio_write_register(u32 core, u32 address, u32 value);
u32 codec3_fio_read_register(u32 core, u32 address);

// These poll, and answer -1 when the time runs out. A time-out of 0 or less is none.
s32 codec3_wait_vpu_busy(u32 core, s32 timeoutMs, u32 offset);
s32 codec3_wait_bus_busy(u32 core, s32 timeoutMs, u32 address);
s32 codec3_wait_vcpu_bus_busy(u32 core, s32 timeoutMs, u32 offset);
// Acknowledges an interrupt and answers its reason bits.
s32 codec3_wait_interrupt(u32 core, s32 timeoutMs);

// The buffers that kBusOptionOnChipEntropy does away with. The preset sets that option before every boot, and no
// other layout is supported.
constexpr u32 codec3_get_vlc_size(PictureSize) {
    return 0;
}
constexpr u32 codec3_get_cinfo_size(PictureSize) {
    return 0;
}
u32 codec3_get_vlc_cinfo_total_size();

// Gives the limits that nobody has set their defaults. Answers 0.
s32 _UpdateMaxResAndSramSize(VpuDeviceInfo& device);
u32 _CalculateMaxVencSramSize(u32 width, bool onChipEntropy);
u32 _CalculateMaxVdecSramSize(u32 width);

// The swap mask of an endian code: bit n exchanges neighbouring units of 2^n bytes.
u32 codec3_convert_endian(u32 code);
constexpr u32 codec3_get_system_endian() {
    return kEndianNoSwap;
}
void SwapEndian(std::span<u8> data, u32 code);

}  // namespace vemo::vcodec

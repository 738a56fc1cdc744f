#include "vcodec/hal/device.h"

#include <algorithm>

#include "base/math.h"
#include "base/memory.h"
#include "base/sync.h"
#include "vcodec/hal/dma_memory.h"
#include "vcodec/hal/firmware.h"
#include "vcodec/log.h"

namespace vemo::vcodec {
namespace {

constexpr LogRow kLog = LogRow::Vdev;

constexpr u32 kRegisterWindow = 0xFD345200;
constexpr u32 kDecoderSramBytes = 0x13000;

constinit VpuDeviceInfo gDevice{};
constinit VpuInstancePool gPool{};
constinit SpinLock gCoreLock;
constinit Mutex gDisplayLock;

void Close() {
    const CodecMemAllocatorCallbacks encoder = gDevice.encoderAllocator;
    const CodecMemAllocatorCallbacks decoder = gDevice.decoderAllocator;
    Clear(gDevice);
    gDevice.encoderAllocator = encoder;
    gDevice.decoderAllocator = decoder;
}

// Answers whether that was the last one, and the registers have been taken away.
bool DropUser() {
    Guard guard(gCoreLock);
    gDevice.users = std::max(gDevice.users - 1, 0);
    if (gDevice.users > 0) {
        return false;
    }
    gDevice.registerWindow = 0;
    gDevice.vpu_sram_memory = {};
    return true;
}

template <size_t kUnitBytes>
void SwapNeighbours(std::span<u8> data) {
    for (size_t at = 0; at + 2 * kUnitBytes <= data.size(); at += 2 * kUnitBytes) {
        u8* const unit = data.data() + at;
        std::swap_ranges(unit, unit + kUnitBytes, unit + kUnitBytes);
    }
}

constexpr auto byte_swap = SwapNeighbours<1>;
constexpr auto word_swap = SwapNeighbours<2>;
constexpr auto dword_swap = SwapNeighbours<4>;
constexpr auto lword_swap = SwapNeighbours<8>;

}  // namespace

VpuDeviceInfo* codec3_get_device_info(u32 core) {
    return core == kCore ? &gDevice : nullptr;
}

bool DeviceIsOpen(u32 core) {
    return core == kCore && gDevice.open;
}

bool RegistersReachable(u32 core) {
    return DeviceIsOpen(core) && gDevice.registerWindow != 0;
}

s32 codec3_init(u32 core) {
    if (core != kCore) {
        return -1;
    }
    if (gDevice.users > 0 && !gDevice.recovering) {
        ++gDevice.users;
        return 0;
    }

    gDevice.open = true;
    gDevice.registerWindow = kRegisterWindow;
    gDevice.vpu_sram_memory = kDefaultSram;
    ++gDevice.users;
    if (codec3_allocate_common_memory(core) != 0) {
        VEN_ERROR(kLog, "[codec3_device] fail to get vpu common buffer from driver");
        codec3_release(core);
        return -1;
    }
    if (VfwVpuIsInit(core) == 0) {
        VfwClearCommandBlock();
    }
    gDevice.recovering = false;
    gDevice.firmwareRunning = true;
    VEN_INFO(kLog, "[codec3_device] success to init driver ");
    return 0;
}

s32 codec3_release(u32 core) {
    if (!gDevice.open) {
        return 0;
    }
    if (core != kCore) {
        VEN_ERROR(kLog, "[codec3_device] fail to handle lock function");
        return -1;
    }
    if (DropUser()) {
        codec3_free_common_memory(gDevice);
        gPool.commonMemory = {};
        if (!gDevice.recovering) {
            Close();
        }
    }
    return 0;
}

s32 codec3_probe(u32 core) {
    const s32 result = codec3_init(core);
    if (result == 0) {
        codec3_release(core);
    }
    return result;
}

s32 codec3_hw_reset(u32 core) {
    return DeviceIsOpen(core) ? 0 : -1;
}

VpuInstancePool* codec3_get_instance_pool(u32 core) {
    return DeviceIsOpen(core) ? &gPool : nullptr;
}

s32 codec3_open_instance(u32 core) {
    if (!DeviceIsOpen(core)) {
        return -1;
    }
    ++gPool.openInstances;
    return 0;
}

s32 codec3_close_instance(u32 core) {
    if (!DeviceIsOpen(core)) {
        return -1;
    }
    --gPool.openInstances;
    return 0;
}

s32 codec3_get_instance_num(u32 core) {
    return DeviceIsOpen(core) ? gPool.openInstances : -1;
}

s32 codec3_set_sram_memory(u32 core, const VpuBuffer* sram) {
    if (core != kCore || sram == nullptr) {
        return -1;
    }
    gDevice.vpu_sram_memory = {sram->size, sram->phys_addr, nullptr};
    return 0;
}

s32 codec3_get_sram_memory(u32 core, VpuBuffer* sram) {
    if (core != kCore) {
        VEN_ERROR(kLog, "[codec3_device] error core idx");
        return -1;
    }
    if (sram == nullptr) {
        VEN_ERROR(kLog, "[codec3_device] error codec3_device or vb addr");
        return -1;
    }
    if (gDevice.vpu_sram_memory.size == 0) {
        VEN_ERROR(kLog, "[codec3_device] vpu sram memory not exit.");
        return -1;
    }
    *sram = gDevice.vpu_sram_memory;
    return 0;
}

s32 codec3_lock(u32 core) {
    if (!DeviceIsOpen(core)) {
        return -1;
    }
    gCoreLock.Lock();
    return 0;
}

void codec3_unlock(u32 core) {
    if (core == kCore) {
        gCoreLock.Unlock();
    }
}

s32 codec3_disp_lock(u32 core) {
    if (!DeviceIsOpen(core)) {
        return -1;
    }
    gDisplayLock.Lock();
    return 0;
}

void codec3_disp_unlock(u32 core) {
    if (core == kCore) {
        gDisplayLock.Unlock();
    }
}

u32 codec3_get_vlc_cinfo_total_size() {
    return codec3_get_vlc_size(gDevice.maxDecodeSize) + codec3_get_cinfo_size(gDevice.maxDecodeSize);
}

s32 _UpdateMaxResAndSramSize(VpuDeviceInfo& device) {
    if (device.maxEncodeSize.width == 0 || device.maxEncodeSize.height == 0) {
        device.maxEncodeSize = kDefaultMaxEncodeSize;
    }
    if (device.maxDecodeSize.width == 0 || device.maxDecodeSize.height == 0) {
        device.maxDecodeSize = kDefaultMaxDecodeSize;
    }
    device.encoderSramSize = kDefaultSram.size;
    device.decoderSramSize = kDecoderSramBytes;
    return 0;
}

u32 _CalculateMaxVencSramSize(u32 width, bool onChipEntropy) {
    constexpr u32 kEntropyBytes = 0x10000;
    const u32 ctuColumns = DivRoundUp(width, 64);
    const u32 h264LineBuffers = AlignUp(width, 16) * 7 + 384 * ctuColumns;
    const u32 h265LineBuffers = (AlignUp(width, 32) + 36 * ctuColumns) * 8;
    return std::max(h264LineBuffers, h265LineBuffers) + (onChipEntropy ? kEntropyBytes : 0);
}

u32 _CalculateMaxVdecSramSize(u32 width) {
    const u32 intraLine = 2 * AlignUp(width, 16);
    const u32 bitstreamLine = 4 * AlignUp(width, 64);
    const u32 loopFilterLine = 8 * AlignUp(width, 32);
    const u32 scalerLine = 4 * AlignDown((10 * width + 127) / 8, 16);
    return intraLine + bitstreamLine + loopFilterLine + scalerLine;
}

u32 codec3_convert_endian(u32 code) {
    constexpr std::array<u32, 4> kNamedMasks{0x0, 0xF, 0x4, 0x3};
    return code < kNamedMasks.size() ? kNamedMasks[code] : code & 0xF;
}

void SwapEndian(std::span<u8> data, u32 code) {
    u32 mask = codec3_convert_endian(code);
    for (const auto swap : {byte_swap, word_swap, dword_swap, lword_swap}) {
        if ((mask & 1) != 0) {
            swap(data);
        }
        mask >>= 1;
    }
}

}  // namespace vemo::vcodec

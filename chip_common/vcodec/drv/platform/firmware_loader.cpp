#include "vcodec/drv/platform/firmware_loader.h"

#include <string_view>

#include "base/math.h"
#include "vcodec/drv/debug/ramlog.h"
#include "vcodec/drv/platform/platform_context.h"
#include "vcodec/drv/vpu/vpu_api.h"
#include "vcodec/hal/bridge.h"
#include "vcodec/hal/dma_memory.h"

constinit char fw_load_path[128] = {};

namespace vemo::vcodec {
namespace {

constexpr LogRow kLog = LogRow::Vcodec;

constexpr const char* kDefaultPath = "/config/venc_fw/brisolt.bin";
constexpr const char* kLastResortPath = "/data/ut/brisolt.bin";

constexpr u32 kBootWord = 3;
constexpr u32 kVersionOffset = 0x1008;
constexpr std::string_view kFirmwareVersion = "21110510";
constexpr std::string_view kInterfaceVersion = "03";

// Both versions are decimal digits.
struct VersionRecord {
    char firmware[8];
    char build[10];
    char interface[2];
    char reserved[4];
};

File OpenIfSet(const char* path) {
    return *path != '\0' ? File::ForReading(path) : File();
}

File OpenImage() {
    if (File image = OpenIfSet(g_codec_fw_path.data())) {
        VEN_NOTICE(kLog, "fw path %s", g_codec_fw_path.data());
        return image;
    }
    for (const char* path : {static_cast<const char*>(fw_load_path), kDefaultPath, kLastResortPath}) {
        if (File image = OpenIfSet(path)) {
            VEN_NOTICE(kLog, "fw_path %s", path);
            return image;
        }
    }
    VEN_ERROR(kLog, "Open File Faild, PTR_ERR_filp=%ld path %s", long{-CAM_ENOENT}, kLastResortPath);
    return {};
}

// A version as messages show it: a hexadecimal digit for each character, without the zeros at the end.
u64 Packed(std::string_view digits) {
    u64 packed = 0;
    for (const char digit : digits) {
        packed = packed << 4 | (digit & 0xF);
    }
    while (packed != 0 && (packed & 0xF) == 0) {
        packed >>= 4;
    }
    return packed;
}

bool VersionAccepted(const VersionRecord& record) {
    const std::string_view firmware(record.firmware, sizeof record.firmware);
    const std::string_view interface(record.interface, sizeof record.interface);
    if (firmware != kFirmwareVersion) {
        VEN_ERROR(kLog, "fw ver:%llx mismatch driver:%llx, pls check brisolt.bin", Packed(firmware),
                  Packed(kFirmwareVersion));
        return false;
    }
    if (interface != kInterfaceVersion) {
        VEN_WARN(kLog, "shm ver:0x%x mismatch driver:0x%x", static_cast<u32>(Packed(interface)),
                 static_cast<u32>(Packed(kInterfaceVersion)));
    }
    return true;
}

bool BootImage(File& image, VersionRecord& version) {
    const u32 size = image.Size();
    if (size == 0 || size > kCodeMemoryBytes) {
        VEN_ERROR(kLog, "file size err.");
        return false;
    }
    const RetCode booted = VPU_InitWithBitcode(kCore, image, DivRoundUp(size, 2));
    if (!image.Seek(kVersionOffset) ||
        image.Read({reinterpret_cast<u8*>(&version), sizeof version}) != sizeof version) {
        VEN_ERROR(kLog, "read fw bin version failed.");
    }
    if (booted != RETCODE_SUCCESS && booted != RETCODE_CALLED_BEFORE) {
        VEN_ERROR(kLog, "Failed to vpu init with bitcode, ret: 0x%08x.", booted);
        return false;
    }
    return true;
}

}  // namespace

constinit std::array<char, 128> g_codec_fw_path{};
constinit bool g_hw_uart_enable = false;

BootSettings CurrentBootSettings() {
    return {g_venc_clock_2ndpu, g_hw_uart_enable};
}

s32 codec_dev_preset() {
    if (!BridgePreset(g_hw_uart_enable)) {
        return -1;
    }
    Device().bootWord = kBootWord;
    Device().busOptions = kBusOptionOnChipEntropy;
    if (_UpdateMaxResAndSramSize(Device()) != 0) {
        VEN_ERROR(kLog, "%s:%d _UpdateMaxResAndSramSize error.", __func__, __LINE__);
        return -1;
    }
    return 0;
}

s32 codec_load_firmware() {
    File image = OpenImage();
    if (!image) {
        return -1;
    }
    VpuDeviceInfo& device = Device();
    const bool wasRecovering = device.recovering;
    const bool wasRunning = device.firmwareRunning;

    VersionRecord version{};
    const bool booted = BootImage(image, version);
    if (VersionAccepted(version) && booted) {
        create_ramlog();
        return 0;
    }
    // Whatever was started must stop before its memory goes. A recovery stays pending, for another try.
    BridgeHoldVpu();
    device.recovering = wasRecovering;
    device.firmwareRunning = wasRunning;
    VPU_DeInit(kCore);
    return -1;
}

void PrintFramed(LogRow row, const char* line) {
    constexpr const char* kFrame = ">>>>>>>>>>>>>>>>>>>>>>>>>>>>>>><<<<<<<<<<<<<<<<<<<<<<<<<<<<<<<";
    for (const char* text : {kFrame, line, kFrame}) {
        VEN_ERROR(row, "%s", text);
    }
}

}  // namespace vemo::vcodec

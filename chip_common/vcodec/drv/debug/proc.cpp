#include "vcodec/drv/debug/proc.h"

#include "base/file.h"
#include "base/math.h"
#include "base/nodes.h"
#include "base/tokeniser.h"
#include "base/user.h"
#include "vcodec/hal/debug.h"
#include "vcodec/hal/firmware.h"

namespace vemo::vcodec {
namespace {

constexpr LogRow kLog = LogRow::Khe;

constexpr size_t kMostWriteBytes = 11;

enum FirmwareRequest : s32 { kFlush = 1, kQueryStatus = 2, kDumpBuffers = 3 };

struct Selection {
    s32 device = -1;
    s32 channel = -1;
};

// The list and the selection are under gtVencProcMutex.
constinit std::array<CodecDevice*, 2> gDevices{};
constinit size_t gDeviceCount = 0;
constinit Selection gSelection;
constinit Slot<ProcDirectory> gDirectory;

std::span<CodecDevice*> ListedDevices() {
    return std::span(gDevices).first(gDeviceCount);
}

bool FirmwareIsUp() {
    return std::ranges::any_of(ListedDevices(),
                               [](const CodecDevice* device) { return device->firmwareInfo != nullptr; });
}

void ShowDevices(PageWriter& page) {
    Guard guard(gtVencProcMutex);
    u32 position = 0;
    for (const CodecDevice* device : ListedDevices()) {
        ShowDeviceSummary(page, *device, position++);
    }
    if (const FirmwareInfo* info = gDeviceCount != 0 ? ListedDevices().back()->firmwareInfo : nullptr) {
        page.Printf("fw critical_msg:%.*s\n", static_cast<int>(info->criticalMessage.size()),
                    info->criticalMessage.data());
        page.Printf("fw info        :  vpu_clk [%u]\n", info->vpuClock);
        page.Printf("fw info        :  dump_log_cnt [%u]\n", info->logDumps);
    }
}

void ShowChannels(PageWriter& page) {
    Guard guard(gtVencProcMutex);
    const auto [deviceId, channelId] = gSelection;
    if (deviceId >= 0 && channelId >= 0) {
        const bool inRange = std::cmp_less(deviceId, gDeviceCount) && std::cmp_less(channelId, kMaxInstances);
        if (const CodecChannel* channel = inRange ? gDevices[deviceId]->channels[channelId].Load() : nullptr) {
            ShowChannel(page, *channel, deviceId);
        } else {
            page.Printf("Dev%d-Ctx%d is Invalid Instance\n", deviceId, channelId);
        }
        return;
    }
    page.Append(
        "Please Specify DevId and CtxId by Following Command:\n"
        "echo [DevId] [CtxId] > /proc/khe/ctx_info DevId and CtxId Pls cat /proc/khe/dev_info\n"
        "\nShow All Ctx Info\n");
    for (u32 position = 0; position < gDeviceCount; ++position) {
        gDevices[position]->ForEachChannel<CodecChannel>(
            [&](const CodecChannel& channel) { ShowChannel(page, channel, position); });
    }
}

void ShowFirmwareRegisters(PageWriter& page) {
    Guard guard(gtVencProcMutex);
    if (FirmwareIsUp()) {
        ShowControlProcessor(page);
    }
}

void ShowFirmwareUsage(PageWriter& page) {
    page.Append(
        "usage help:\n"
        "echo 1 > /proc/khe/dbg_file: flush fw cache.\n"
        "echo 2 > /proc/khe/dbg_file: dump fw status to ramlog buffer.\n"
        "echo 3 [path] > /proc/khe/dbg_file: dump fw buffer to path(/vendor or /mnt).\n");
}

void WriteToFile(const char* path, const VpuBuffer& buffer) {
    if (buffer.virt_addr == nullptr) {
        return;
    }
    VEN_NODE_MESSAGE(kLog, "CamFs Start[%s] len=0x%x pBuf=%p phyaddr=0x%llx.", path, buffer.size, buffer.virt_addr,
                     u64{Raw(buffer.phys_addr)});
    File file(path, CAM_FS_O_RDWR | CAM_FS_O_CREAT, kReadWrite);
    if (!file) {
        VEN_NODE_ERROR(kLog, "Open %s FAIL", path);
        return;
    }
    VEN_NODE_MESSAGE(kLog, "Open %s filelen=%d SUCCESS", path, buffer.size);
    file.Write({buffer.virt_addr, buffer.size});
}

void VfwVpuDumpBuffer(const char* directory) {
    char path[64];
    const auto dumpCommon = [&](const char* name, const VpuBuffer& buffer) {
        CamOsSnprintf(path, sizeof path, "%s/fw_%s.data", directory, name);
        WriteToFile(path, buffer);
    };
    const auto dumpChannel = [&](const CodecChannel& channel, const char* name, const VpuBuffer& buffer) {
        CamOsSnprintf(path, sizeof path, "%s/fw_%s_%d.data", directory, name, channel.u8CtxId);
        WriteToFile(path, buffer);
    };

    dumpCommon("code_buffer", Device().memory.vpu_code_memory);
    dumpCommon("ramlog_buffer", Device().memory.vpu_ramlog_memory);
    const auto hasInstance = [](const CodecChannel& channel, const char* side) {
        if (channel.pHandle == nullptr) {
            VEN_NODE_MESSAGE(kLog, "%s ctx=%d pInstance is null.", side, channel.u8CtxId);
        }
        return channel.pHandle != nullptr;
    };
    VEMO_VENC_Get_GDev()->ForEachChannel<CodecChannel>([&](const CodecChannel& channel) {
        if (hasInstance(channel, "enc")) {
            dumpChannel(channel, "ven_work", EncInfoOf(*channel.pHandle).vbWork);
            dumpChannel(channel, "ven_task", EncInfoOf(*channel.pHandle).vbTask);
        }
    });
    VEMO_VDEC_Get_GDev()->ForEachChannel<CodecChannel>([&](const CodecChannel& channel) {
        if (hasInstance(channel, "dec")) {
            dumpChannel(channel, "vde_work", DecInfoOf(*channel.pHandle).vbWork);
        }
    });
}

void SelectChannel(std::string_view text) {
    Selection selection;
    if (Tokeniser(text).Scan(Radix::FromPrefix, selection.device, selection.channel) == 2) {
        gSelection = selection;
    }
}

void VencProcWriteFwDbg(std::string_view text) {
    Tokeniser words(text);
    s32 request = -1;
    if (words.Scan(Radix::FromPrefix, request) == 0 || !FirmwareIsUp()) {
        return;
    }
    char path[kMostWriteBytes + 1];
    CopyText(words.Next().value_or(""), path, sizeof path);

    if (request == kFlush) {
        VEN_NODE_MESSAGE(kLog, "%s:%d case 1 flush.", __func__, __LINE__);
        VfwVpuFlush(kCore);
    } else if (request == kQueryStatus) {
        VEN_NODE_MESSAGE(kLog, "%s:%d case 2 query staus.", __func__, __LINE__);
        VfwVpuQueryStatus(kCore);
    } else if (request == kDumpBuffers && *path != '\0') {
        VEN_NODE_MESSAGE(kLog, "%s:%d case 3 dump buffer path=%s.", __func__, __LINE__, path);
        VfwVpuDumpBuffer(path);
    } else {
        VEN_NODE_MESSAGE(kLog, "%s:%d unsupport case 0x%x path=%s.", __func__, __LINE__, request, path);
    }
}

// fw_info takes a number, which changes nothing.
void AcceptWithoutEffect(std::string_view) {}

template <void (*kHandle)(std::string_view)>
long TakeWrite(const CamUserMemory* buffer, size_t size) {
    const UserText<kMostWriteBytes> text(buffer, size);
    if (!text) {
        return static_cast<long>(size);
    }
    Guard guard(gtVencProcMutex);
    kHandle(text.View());
    return static_cast<long>(text.BytesTaken());
}

constexpr ProcEntry kEntries[] = {
    {"dev_info", kReadOnly, ShowDevices},
    {"ctx_info", kReadOnly, ShowChannels, TakeWrite<SelectChannel>},
    {"fw_info", kReadOnly, ShowFirmwareRegisters, TakeWrite<AcceptWithoutEffect>},
    {"fw_dbg", kReadOnly, ShowFirmwareUsage, TakeWrite<VencProcWriteFwDbg>},
};

}  // namespace

void VencProcInit(CodecDevice& device) {
    if (!gDirectory) {
        if (!gDirectory.Emplace().Create("khe")) {
            VEN_ERROR(kLog, "can not create proc");
            gDirectory.Reset();
            return;
        }
        gDirectory->Add(kEntries);
    }
    Guard guard(gtVencProcMutex);
    gDevices[gDeviceCount++] = &device;
}

void VencProcDeInit(CodecDevice& device) {
    {
        Guard guard(gtVencProcMutex);
        gDeviceCount -= std::ranges::remove(ListedDevices(), &device).size();
    }
    // Removal waits for the readers, which need the mutex.
    if (gDeviceCount == 0) {
        gDirectory.Reset();
    }
}

}  // namespace vemo::vcodec

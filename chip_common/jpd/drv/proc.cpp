#include "jpd/drv/proc.h"

#include "base/log.h"
#include "base/nodes.h"
#include "base/tokeniser.h"
#include "base/user.h"
#include "jpd/drv/device.h"

namespace vemo::jpd {
namespace {

constexpr size_t kLongestWrite = 11;

// A device by its place in the list, and a slot of it. A negative number selects nothing.
struct Selection {
    s32 device = 0;
    s32 slot = 0;
};

constinit Mutex gLock;
// In the order in which they were created.
constinit std::array<JpdDevice*, JPD_DEVICE_COUNT> gDevices{};
constinit Selection gContextSelection;
constinit Selection gHistorySelection;

// Only the holder of the device table's lock touches it. It is removed without gLock, which its handlers take.
constinit Slot<ProcDirectory> gDirectory;

void ShowHistoryOf(PageWriter& page, Selection selection, const Instance& instance) {
    const Geometry& geometry = instance.picture.geometry;
    const JpdSize source = instance.picture.headers.size;
    page.Printf("JPD Dev%d-Ctx%d Info\n", selection.device, selection.slot);
    page.Printf("JPD Extel MSG :\n");
    page.Printf("     phyOutputBufAddr[0]=0x%llx\n", ShownBusAddress(instance.output.planes[0]));
    page.Printf("     ERROR CODE = %d.        JPD_DbgLevel = %d\n", instance.errorCode, instance.JPD_DbgLevel);
    page.Printf("     bIsMjpeg = %d           u8DecodeType = %d.  eOutputFmt=yuv422. eOutputMode=%d\n",
                instance.bIsMjpeg, instance.u8DecodeType, instance.outputModeUsed);
    page.Printf("JPD IMAGE MSG :\n");
    page.Printf("     Image Scan_type = %d\n", geometry.sampling);
    page.Printf("     ImgWidth        = %d,        ImgHeight = %d\n", geometry.ImgWidth, geometry.ImgHeight);
    page.Printf("     OriWidth        = %d,        OriHeight = %d\n", source.width, source.height);
    page.Printf("     AlignedImgWidth = %d, AlignedImgHeight = %d,AlignedImgPitch = %d\n", geometry.AlignedImgWidth,
                geometry.AlignedImgHeight, geometry.AlignedImgPitch);
    page.Printf("JPD SCALE MSG :\n");
    page.Printf("     ScaleDown = %d, DownScaleRatio = %d\n", instance.picture.parsed ? geometry.ScaleFactor() : 0,
                geometry.scaleRatio);
    page.Printf("decode [%d] frame\n", instance.decodedFrames);

    const auto& times = instance.decodeTimes;
    const auto& rates = instance.frameRates;
    constexpr u32 kHundred = 100;
    page.Printf("----------------------timr----------------------\n");
    page.Printf("    Dec Time(ms):  Total     Extra   OneFrame     trg        Isr->Done    \n");
    page.Printf("                  %3d.%02d     %2d.%02d  %3d.%02d       %2d.%02d       %2d.%02d       (1 Sec)\n",
                times[0] / kHundred, times[0] % kHundred, times[1] / kHundred, times[1] % kHundred, times[2] / kHundred,
                times[2] % kHundred, times[3] / kHundred, times[3] % kHundred, times[4] / kHundred,
                times[4] % kHundred);
    page.Printf("\n");
    page.Printf("----------------------fps----------------------\n");
    page.Printf("    Real FPS    :  %2d.%02d  %2d.%02d  %2d.%02d  %2d.%02d  %2d.%02d (1/3/5/10/60 Sec)\n",
                rates[0] / kHundred, rates[0] % kHundred, rates[1] / kHundred, rates[1] % kHundred, rates[2] / kHundred,
                rates[2] % kHundred, rates[3] / kHundred, rates[3] % kHundred, rates[4] / kHundred,
                rates[4] % kHundred);
}

void ShowContextOf(PageWriter& page, Selection, const Instance&) {
    page.Printf("NULL\n");
}

void ShowSelected(PageWriter& page, const char* node, const Selection& selection,
                  void (*show)(PageWriter&, Selection, const Instance&)) {
    const Guard guard(gLock);
    if (selection.device < 0 || selection.slot < 0) {
        page.Printf("Please Specify Dev and Ctx by Following Command:\n  echo [DevId] [CtxId] > /proc/jpd/%s\n", node);
        return;
    }
    if (JpdDevice* device = selection.device < JPD_DEVICE_COUNT ? gDevices[selection.device] : nullptr) {
        const Guard tableGuard(device->tableLock);
        if (selection.slot < JPD_INSTANCES_PER_DEVICE && device->instances[selection.slot] != nullptr) {
            show(page, selection, *device->instances[selection.slot]);
            return;
        }
    }
    page.Printf("JPD Dev%d-Ctx%d is Invalid Instance\n", selection.device, selection.slot);
}

// What `take` says goes through `printer`, the limit of the file's writer.
long Select(const CamUserMemory* buffer, size_t size, void (*take)(Selection, Printer), Printer printer) {
    const UserText<kLongestWrite> text(buffer, size);
    if (!text) {
        return -CAM_EFAULT;
    }
    Selection selection;
    if (Tokeniser(text.View()).Scan(Radix::FromPrefix, selection.device, selection.slot) == 2) {
        const Guard guard(gLock);
        take(selection, printer);
    }
    return static_cast<long>(text.BytesCopied());
}

void Acknowledge(Selection selection, Printer printer) {
    VEMO_PRINT(printer, "val [%d] [%d] success\n", selection.device, selection.slot);
}

void SelectContext(Selection selection, Printer printer) {
    gContextSelection = selection;
    Acknowledge(selection, printer);
}

void SelectHistory(Selection selection, Printer printer) {
    gHistorySelection = selection;
    VEMO_PRINT(printer, "val[0] = %d val[1] = %d\n", selection.device, selection.slot);
}

void ShowDevices(PageWriter& page) {
    const Guard guard(gLock);
    for (const JpdDevice* device : gDevices) {
        page.Append(device != nullptr ? "NULL\n" : "");
    }
}

void ShowContext(PageWriter& page) {
    ShowSelected(page, "ctx_info", gContextSelection, ShowContextOf);
}

void ShowHistory(PageWriter& page) {
    ShowSelected(page, "histdec_param", gHistorySelection, ShowHistoryOf);
}

long WriteDevices(const CamUserMemory* buffer, size_t size) {
    VEMO_NODE_PRINTER(printer);
    return Select(buffer, size, Acknowledge, printer);
}

long WriteContext(const CamUserMemory* buffer, size_t size) {
    VEMO_NODE_PRINTER(printer);
    return Select(buffer, size, SelectContext, printer);
}

long WriteHistory(const CamUserMemory* buffer, size_t size) {
    VEMO_NODE_PRINTER(printer);
    return Select(buffer, size, SelectHistory, printer);
}

constexpr ProcEntry kEntries[] = {
    {"dev_info", kReadOnly, ShowDevices, WriteDevices},
    {"ctx_info", kReadOnly, ShowContext, WriteContext},
    {"histdec_param", kReadOnly, ShowHistory, WriteHistory},
};

// Answers whether any device is left.
bool Unlist(JpdDevice& device) {
    const Guard guard(gLock);
    std::fill(std::remove(gDevices.begin(), gDevices.end(), &device), gDevices.end(), nullptr);
    return gDevices[0] != nullptr;
}

}  // namespace

void JpdProcInit(JpdDevice& device) {
    if (!gDirectory) {
        if (!gDirectory.Emplace().Create("jpd")) {
            CamOsPrintf("can not create proc\n");
            gDirectory.Reset();
            return;
        }
        gDirectory->Add(kEntries);
    }
    const Guard guard(gLock);
    *std::ranges::find(gDevices, nullptr) = &device;
}

void JpdProcDeInit(JpdDevice& device) {
    if (!Unlist(device)) {
        gDirectory.Reset();
    }
}

}  // namespace vemo::jpd

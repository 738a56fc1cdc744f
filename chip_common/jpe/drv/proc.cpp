// /proc/jpe: a line for each context in dev_info, and their counters and timing in ctx_info.
#include "base/nodes.h"
#include "base/tokeniser.h"
#include "base/user.h"
#include "jpe/drv/context.h"
#include "jpe/drv/nodes.h"

// The two arguments of "%d.%02d".
#define HUNDREDTHS_ARGS(value) (value) / 100, (value) % 100

namespace vemo::jpe {
namespace {

constexpr s32 kDeviceId = 0;
constexpr u32 kDeviceCount = 1;
constexpr u32 kBankBytes = 256;
constexpr size_t kLongestSelection = 11;

struct Selection {
    s32 device = -1;
    s32 context = -1;

    bool IsAll() const { return device < 0 || context < 0; }
    bool Includes(u32 contextId) const {
        return IsAll() || (device == kDeviceId && std::cmp_equal(context, contextId));
    }
};

constinit Slot<ProcDirectory> gDirectory;
constinit JpeDevice* gDevice = nullptr;
constinit Mutex gSelectionLock;
constinit Selection gSelection;

void ShowSummary(PageWriter& page, const JpeContext& context) {
    const JpeOpsCB& ops = *context.ops;
    const SizeConfig& size = ops.Size();
    const QualityConfig& quality = ops.Quality();
    if (quality.mode == RateMode::FixedQuality) {
        page.Printf("  %4d  %4d  %4d  %4d %10d  CQP     %2d   QFactor(0:User QTable): %u CmdQ: %p\n", kDeviceId,
                    context.id, size.width, size.height, ops.PictureCount(), quality.FramesPerSecond(),
                    ops.CurrentQuality(), ShownPointer(ops.Queue()));
    } else {
        page.Printf("  %4d  %4d  %4d  %4d %10d  CBR     %2d   BitRate: %d   QFactor: %u/%u CmdQ: %p\n", kDeviceId,
                    context.id, size.width, size.height, ops.PictureCount(), quality.FramesPerSecond(), quality.bitRate,
                    quality.maxQFactor, quality.minQFactor, ShownPointer(ops.Queue()));
    }
}

void JpeProcShowDevInfo(PageWriter& page) {
    page.Printf("JPE DevNum:%d (bank 0x%04X) mem_cnt:%d\n", kDeviceCount, gDevice->ios->BankAddress() / kBankBytes,
                vcodec::ven_mem_allc_release_cnt.Load());
    page.Append("DevId  CtxId     W     H     FrmCnt   RC    FPS   RC-Params\n");
    page.Append(" ---------------------------------------------------------------------------------\n");
    ForEachContext(*gDevice, [&](const JpeContext& context) { ShowSummary(page, context); });
}

void ShowState(PageWriter& page, const JpeContext& context) {
    const JpeOpsCB& ops = *context.ops;
    const SizeConfig& size = ops.Size();
    const QueueCounts jobs = gDevice->ios->Counts(context.id);
    page.Printf("JPE Dev%d-Ctx%d Info\n", kDeviceId, context.id);
    page.Printf("    InputMod     :  0x%x\n", Raw(ops.Input().mode));
    page.Printf("    Resolution   :  %d x %d [%s]\n", size.width, size.height,
                Is420(size.format) ? "YUV420" : "YUV422");
    page.Printf("    FPS          :  %2d\n", ops.Quality().FramesPerSecond());
    page.Printf("    Frame Count  :  %d\n", ops.PictureCount());
    page.Printf("    Dev/Ctx/Ios  :  NULL ~ NULL ~ %d\n", Raw(jobs.state));
    page.Printf("    Dev EncCnt/DoneCnt  :  %d ~ %d\n", jobs.encoding, jobs.done);
    page.Printf("    Ctx EncCnt/DoneCnt  :  %d ~ %d\n", jobs.contextEncoding, jobs.contextDone);
    page.Printf("    QFactor(0:User QTable)  :  %u    range(cbr only)[%u/%u]\n", ops.CurrentQuality(),
                ops.Quality().minQFactor, ops.Quality().maxQFactor);
    page.Printf("    OutbufSize(Bit)   :  %d\n", ops.LastPictureBits());
}

void ShowCounters(PageWriter& page, const JpeContext& context) {
    const JpeDevice::InterruptCounts& interrupts = gDevice->interrupts;
    page.Printf(
        "    EncCnt       :  Fire[%d/%d]  Done[%d/%d]  Cancel[%d/%d]  Isr[%d]  IsrDone[%d]  IsrRingFull[%d]  "
        "IsrBufFull[%d]\n",
        context.fires.entered.Load(), context.fires.left.Load(), context.collections.entered.Load(),
        context.collections.left.Load(), context.cancels.entered.Load(), context.cancels.left.Load(), interrupts.all,
        interrupts.done, interrupts.ringFull, interrupts.bufferFull);
}

void ShowRates(PageWriter& page, const ContextWindows& windows) {
    page.Append("    Real kbps   :");
    for (const Window& window : windows) {
        page.Printf(" %6d", window.figures.kbps);
    }
    page.Append(" (1/3/5/10/60 Sec)\n    Real FPS    :");
    for (const Window& window : windows) {
        page.Printf("  %2d.%02d", HUNDREDTHS_ARGS(window.figures.centiFps));
    }
    page.Append(" (1/3/5/10/60 Sec)\n");
}

void ShowTimes(PageWriter& page, const ContextWindows& windows) {
    page.Append("    Enc Time(ms):  Total   Fire    Isr   Isr->Done    Done  Done->Start\n");
    for (u32 index = 0; index < kTimedWindows; ++index) {
        const Window::Figures& figures = windows[index].figures;
        page.Printf("                  %3d.%02d  %2d.%02d  %3d.%02d  %2d.%02d       %2d.%02d  %2d.%02d      (%d Sec)\n",
                    HUNDREDTHS_ARGS(figures.stages[kTotal]), HUNDREDTHS_ARGS(figures.stages[kFire]),
                    HUNDREDTHS_ARGS(figures.stages[kInterrupt]), HUNDREDTHS_ARGS(figures.stages[kInterruptToDone]),
                    HUNDREDTHS_ARGS(figures.stages[kDone]), HUNDREDTHS_ARGS(figures.doneToStart),
                    kWindowSeconds[index]);
    }
}

void JpeProcShowCtxInfo(PageWriter& page) {
    const Guard guard(gSelectionLock);
    if (gSelection.IsAll()) {
        page.Append(
            "Please Specify DevId and CtxId by Following Command:\n"
            "  echo [DevId] [CtxId] > /proc/jpe/ctx_info  DevId and CtxId Pls cat /proc/jpe/dev_info\n");
        page.Append("Show All Ctx Info\n");
    }
    bool shown = false;
    ForEachContext(*gDevice, [&](const JpeContext& context) {
        if (gSelection.Includes(context.id)) {
            ShowState(page, context);
            ShowCounters(page, context);
            ShowRates(page, context.windows);
            ShowTimes(page, context.windows);
            shown = true;
        }
    });
    if (!shown && !gSelection.IsAll()) {
        page.Printf("JPE Dev%d-Ctx%d is Invalid Instance\n", gSelection.device, gSelection.context);
    }
}

long JpeProcWriteCtxInfo(const CamUserMemory* buffer, size_t size) {
    const UserText<kLongestSelection> text(buffer, size);
    if (!text) {
        return -CAM_EFAULT;
    }
    Selection wanted;
    if (Tokeniser(text.View()).Scan(Radix::FromPrefix, wanted.device, wanted.context) == 2) {
        const Guard guard(gSelectionLock);
        gSelection = wanted;
    }
    return static_cast<long>(text.BytesCopied());
}

constexpr ProcEntry kFiles[] = {
    {"dev_info", kReadOnly, JpeProcShowDevInfo},
    {"ctx_info", kReadOnly, JpeProcShowCtxInfo, JpeProcWriteCtxInfo},
};

}  // namespace

void JpeProcInit(JpeDevice& device) {
    gDevice = &device;
    ProcDirectory& directory = gDirectory.Emplace();
    if (!directory.Create("jpe")) {
        VEN_ERROR(LogRow::Jpeg, "can not create proc");
        return;
    }
    directory.Add(kFiles);
}

void JpeProcDeInit() {
    gDirectory.Reset();
    gDevice = nullptr;
}

}  // namespace vemo::jpe

#include "vpe/drv/reports.h"

#include "vpe/drv/debug.h"
#include "vpe/drv/interrupts.h"
#include "vpe/drv/statistics.h"
#include "vpe/hal/debug.h"

namespace vemo::vpe {
namespace {

constexpr u32 kTenths = 10;

// Where the dump of all instances goes on.
constinit u32 gRollIndex = 0;

const char* NameOfIsrType(SclIsrType type) {
    static constexpr const char* kNames[] = {"ISP", "M2M", "VIF", "DIP", "ROT"};
    return NameAt(kNames, Raw(type), "NOT SUPPORT IRQ");
}

void WriteScaling(PageWriter& page, const PortRecord& record) {
    const auto& [source, crop, afterDda, output, filter] = record.geometry;
    page.Append("--- Crop ---\n");
    page.Printf("En    [%hhd]\n", crop.enable);
    page.Printf("X     [%hd]\nY     [%hd]\n", crop.x, crop.y);
    page.Printf("OutW  [%hd]\nOutH  [%hd]\n", crop.size.width, crop.size.height);
    page.Append("--- DDA ---\n");
    page.Printf("OutW   [%hd]\nOutH   [%hd]\n", afterDda.width, afterDda.height);
    page.Append("--- HVSP ---\n");
    page.Printf("OutW   [%hd]\nOutH   [%hd]\n", output.width, output.height);
    page.Printf("H Tbl   [%hhx]\n", Raw(record.wantedFilter.horizontal));
    page.Printf("V Tbl   [%hhx]\n", Raw(record.wantedFilter.vertical));
}

void WriteDma(PageWriter& page, const PortRecord& record) {
    page.Append("--- DMA ---\n");
    page.Printf("En    [%hhd]\n", record.bound);
    page.Printf("Fmt   [%s]\n", NameOf(record.format));
    page.Printf("BufY Addr [%llx]\n", ShownBusAddress(record.buffer.address[0]));
    page.Printf("BufC Addr [%llx]\n", ShownBusAddress(record.buffer.address[1]));
    page.Printf("StrideY   [%u]\n", record.buffer.stride[0]);
    page.Printf("StrideC   [%u]\n", record.buffer.stride[1]);
    page.Printf("Mirror    [%hhu]\n", record.mirror);
    page.Printf("Flip      [%hhu]\n", record.flip);
    page.Printf("Type      [%s]\n", NameOf(record.wdmaType));
}

void WriteInstance(PageWriter& page, u8 index, const SclHalCtx& ctx) {
    page.Append("=== SCL PROC ===\n");
    page.Printf("Inst          [%hhu]\n", index);
    page.Printf("Debug Inst    [%hhu]\n", gDebugSelection.instance);
    page.Printf("IRQ Type      [%s]\n", NameOfIsrType(ctx.hw.isrType));
    page.Printf("InputMode     [%s]\n", NameOf(ctx.vemo.input));
    page.Printf("InputDevNum   [%d]\n", ctx.vemo.inputDevice);
    page.Printf("OutMode       [0x%x]\n", ctx.vemo.portMask);
    for (u32 port = 0; port < kPorts; ++port) {
        const PortRecord& record = ctx.hw.ports[port];
        if (!record.bound) {
            continue;
        }
        page.Printf("--- [%s] ---\n", NameOfPort(port));
        page.Printf("InW   [%hd]\nInH   [%hd]\n", record.geometry.source.width, record.geometry.source.height);
        if (port < kOutputPorts) {
            WriteScaling(page, record);
        }
        WriteDma(page, record);
    }
    if (ctx.hw.ports[kRotationPort].bound) {
        // It is the input port that is given the rotation.
        page.Printf("Rot       [%s]\n", NameOf(ctx.hw.ports[kInputPort].rotation));
    }
    page.Append("=== SCL PROC END ===\n");
}

void WriteNextInstance(PageWriter& page) {
    const Guard guard(gstSclCtxLockTbl);
    for (u32 tried = 0; tried < kInstances; ++tried) {
        const u32 index = std::exchange(gRollIndex, (gRollIndex + 1) % kInstances);
        if (const SclHalCtx* ctx = DrvSclCtxGetCtx(index).hal) {
            WriteInstance(page, index, *ctx);
            return;
        }
    }
}

void WriteInstanceCounts(PageWriter& page, u8 index, const SclHalHwCtx& hw) {
    page.Printf("Inst                  [%hhu]\n", index);
    page.Printf("Process Count         [%u]\n", hw.processCount);
    page.Printf("Process Fence         [%u]\n", hw.processFence);
    page.Printf("Reset Count           [%u]\n", hw.resetCount);
    for (u32 port = 0; port < kOutputPorts; ++port) {
        if (DrvSclIrqGetIsrType(port) != gDebugSelection.isrType) {
            continue;
        }
        const SubmitCounter& counter = hw.submitted[port];
        page.Printf("Port Type             [%s]\n", NameOfPort(port));
        page.Printf("Port Process Count    [%u]\n", counter.inWindow);
        page.Printf("Port Process TotalCnt [%u]\n", counter.total);
        page.Printf("Port Process Fps      [%u.%u]\n", counter.tenthsPerSecond / kTenths,
                    counter.tenthsPerSecond % kTenths);
    }
}

void WriteInputCounts(PageWriter& page, SclIsrType type, const InputInterrupts& counts) {
    page.Append("---------------- ISR Statistic ----------------\n");
    page.Printf("Isr Type           [%u]\n", Raw(type));
    page.Printf("Isr Mode           [0x%x]\n", DrvSclIrqGetSclIsrOpenMode(type));
    page.Printf("Vsync Count       [%u]\n", counts.vsyncs);
    page.Printf("Scl Done Count    [%u]\n", counts.done);
    page.Printf("SCL Active Time   [%u] (us)\n", counts.activeUs);
    page.Printf("Blanking Time     [%u] (us)\n", counts.blankingUs);
    page.Printf("Process Diff Time [%u] (us)\n", counts.betweenSubmissions.lastUs);
    page.Printf("Process Diff Done Time [%u] (us)\n", counts.doneToSubmission.lastUs);
    // This chip reports neither kind of error.
    page.Append("DMA Err Count     [0]\n");
    page.Append("Fake Err Count    [0]\n");
    page.Printf("In Process Count  [%hu]\n", counts.submittedFence);
    page.Printf("Process Fence     [%hu]\n", counts.startedFence);
    page.Printf("Process Late not Drop Count [%hhu]\n", counts.late);
    page.Printf("Process Late and Drop Count [%hhu]\n", counts.lateAndDropped);
}

void WriteSubmissionRate(PageWriter& page, SclIsrType type, u32 port) {
    const u32 rate = DrvSclIrqGetFps(type, port, RateOf::Submissions);
    page.Printf("Process Fps   [%u.%u]\n", rate / kTenths, rate % kTenths);
}

void WritePortCounts(PageWriter& page, SclIsrType type, u32 port, const PortInterrupts& counts) {
    const u32 rate = DrvSclIrqGetFps(type, port, RateOf::Hardware);
    page.Printf("Port Name     [%s]\n", NameOfPort(port));
    page.Printf("DmaVCnt       [%hd]\n", HalSclDebugGetDmaV(port));
    page.Printf("Port Done Cnt [%u]\n", counts.done);
    page.Printf("Line Done Cnt [%u]\n", counts.linesMatched);
    page.Printf("PreCropW      [%hd]\n", HalSclDebugGetCropH(port));
    page.Printf("PreCropH      [%hd]\n", HalSclDebugGetCropV(port));
    page.Printf("Active Addr   [%x]\n", ShownBusAddress(counts.lastAddress));
    page.Printf("Active Status [%hhu]\n", counts.active);
    page.Printf("Hw Fps        [%u.%u]\n", rate / kTenths, rate % kTenths);
    WriteSubmissionRate(page, type, port);
}

void WriteHistogram(PageWriter& page, const Durations& durations) {
    u32 fromMs = 0;
    for (const u32 count : durations.buckets) {
        page.Printf("%03d ~ %03d ms Count [%u]\n", fromMs, fromMs + Durations::kBucketMs, count);
        fromMs += Durations::kBucketMs;
    }
}

s32 FillPage(char* buffer, void (*write)(PageWriter&)) {
    PageWriter page({buffer, CAM_PAGE_SIZE});
    write(page);
    return static_cast<s32>(page.Length());
}

}  // namespace

void WriteInstanceDump(PageWriter& page) {
    if (const u8 selected = gDebugSelection.instance; selected != kAllInstances) {
        ForEachInstance(selected, [&](u8 index, const SclHalCtx& ctx) { WriteInstance(page, index, ctx); });
    } else {
        WriteNextInstance(page);
    }
}

void DrvSclDebugInstStatisticShow(PageWriter& page) {
    constexpr std::string_view kTitle = "---------------- Inst Statistic -------------------\n";
    page.Append(kTitle);
    ForEachInstance(gDebugSelection.instance,
                    [&](u8 index, const SclHalCtx& ctx) { WriteInstanceCounts(page, index, ctx.hw); });
    page.Append(kTitle);
}

void WriteInterruptStatistics(PageWriter& page) {
    const SclIsrType type = gDebugSelection.isrType;
    const InputInterrupts& counts = DrvSclIrqGetSclInts(type);
    page.Printf("======================== [%s] ========================\n", "DrvSclDebugStatisticShow");
    WriteInputCounts(page, type, counts);

    page.Append("---------------- Port Statistic -------------------\n");
    for (u32 port = 0; port < kOutputPorts; ++port) {
        if (DrvSclIrqGetIsrType(port) == type) {
            WritePortCounts(page, type, port, counts.ports[port]);
        }
    }
    if ((DrvSclIrqGetSclIsrOpenMode(type) & kSclIrqModeInputPort) != 0) {
        page.Printf("Port Name     [%s]\n", NameOfPort(kInputPort));
        WriteSubmissionRate(page, type, kInputPort);
    }

    page.Append("---------------- Process Diff Time ----------------\n");
    WriteHistogram(page, counts.betweenSubmissions);
    page.Append("---------------- Process Diff Done Time -----------\n");
    WriteHistogram(page, counts.doneToSubmission);
    page.Append("======================== SCL INTS ========================\n");
}

}  // namespace vemo::vpe

s32 DrvSclDebugProcShow(char* page) {
    return vemo::vpe::FillPage(page, vemo::vpe::WriteInstanceDump);
}

s32 DrvSclDebugStatisticShow(char* page) {
    return vemo::vpe::FillPage(page, vemo::vpe::WriteInterruptStatistics);
}

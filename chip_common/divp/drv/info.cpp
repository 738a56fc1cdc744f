#include "divp/drv/info.h"

#include "base/math.h"
#include "divp/drv/channels.h"

namespace vemo::divp {
namespace {

// By DivpPixelFormat.
constexpr const char* kFormatNames[] = {
    "YUYV",     "YVYU",     "UYVY",     "VYUY",      "RGB565",    "ARGB8888", "ABGR8888", "YUV420SP",
    "YVU420SP", "YUV422SP", "YVU422SP", "YUV422PLN", "YUV420PLN", "TILE",     "UNKNOWN",
};
static_assert(std::size(kFormatNames) == Raw(DivpPixelFormat::Unknown) + 1);

void Rule(PageWriter& page) {
    page.Append("--------------------------------------------------------------------------------\n");
}

template <typename Row>
void ForEachJob(Row row) {
    for (u32 channel = 0; channel < gstHalDivpInst.size(); ++channel) {
        if (gstHalDivpInst[channel].used) {
            row(channel, gstHalDivpInst[channel]);
        }
    }
}

void DeviceTable(PageWriter& page) {
    // The filters are loaded once, so they never wait for an update.
    constexpr bool kUpdateHvsp = false;
    page.Printf("%-7s%-11s%-5s%-11s%-12s\n", "", "FinalChnId", "Init", "UpdateHvsp", "ClearIsrCnt");
    page.Printf("%-7s%-11d%-5d%-11d%-12d\n", "", gstDivpRes.finalChannel, gstDivpRes.initialised, kUpdateHvsp,
                gstDivpRes.interruptsCleared);
}

void ChannelTable(PageWriter& page) {
    page.Printf("%-7s%-6s%-5s%-6s%-6s%-8s%-9s%-7s%-5s%-9s\n", "", "ChnId", "Cmdq", "IrqEn", "RotEn", "RotType",
                "InputSrc", "Mirror", "Flip", "FrameCnt");
    ForEachJob([&](u32 channel, const DivpHalInst& job) {
        page.Printf("%-7s%-6d%-5s%-6d%-6d%-8d%-9d%-7d%-5d%-9d\n", "", channel, job.queue != nullptr ? "Y" : "N",
                    job.interrupts, job.IsQuarterTurn(), job.rotation, job.source, job.mirror, job.flip, job.frames);
    });
}

void FrameRow(PageWriter& page, const char* side, u32 channel, const Frame& frame) {
    page.Printf("%-7s%-6d%-6d%-7d%-7d%-11s%08x %08x %08x\n", side, channel, frame.width, frame.height, frame.pitch,
                kFormatNames[Raw(frame.format)], ShownBusAddress(frame.planes[0]), ShownBusAddress(frame.planes[1]),
                ShownBusAddress(frame.planes[2]));
}

void FrameTable(PageWriter& page) {
    page.Printf("%-7s%-6s%-6s%-7s%-7s%-11s%-9s%-9s%-9s\n", "", "ChnId", "Width", "Height", "Stride", "Format", "YAddr",
                "UAddr", "VAddr");
    ForEachJob([&](u32 channel, const DivpHalInst& job) {
        FrameRow(page, "Input", channel, job.input);
        FrameRow(page, "Output", channel, job.output);
    });
}

void CropTable(PageWriter& page) {
    page.Printf("%-7s%-6s%-7s%-6s%-6s%-6s%-6s\n", "", "ChnId", "CropEn", "CropX", "CropY", "CropW", "CropH");
    ForEachJob([&](u32 channel, const DivpHalInst& job) {
        page.Printf("%-7s%-6d%-7d%-6d%-6d%-6d%-6d\n", "", channel, job.cropped, job.crop.x, job.crop.y, job.crop.width,
                    job.crop.height);
    });
}

void StageRow(PageWriter& page, const char* name, u32 channel, const Stage& stage) {
    const auto& [horizontal, vertical] = stage;
    page.Printf("%-7s%-6d%-3d%08llx %-3d%08llx %-5d%-5d%-5d%-5d\n", name, channel, horizontal.IsOn(), horizontal.ratio,
                vertical.IsOn(), vertical.ratio, horizontal.input, vertical.input, horizontal.output, vertical.output);
}

void ScalingTable(PageWriter& page) {
    page.Printf("%-7s%-6s%-3s%-9s%-3s%-9s%-5s%-5s%-5s%-5s\n", "", "ChnId", "bH", "HRatio", "bV", "VRatio", "InW", "InH",
                "OutW", "OutH");
    ForEachJob([&](u32 channel, const DivpHalInst& job) {
        StageRow(page, "DDA", channel, job.dda);
        StageRow(page, "HVSP", channel, job.hvsp);
    });
}

void FilterTable(PageWriter& page) {
    page.Printf("%-7s%-6s%-9s%-7s%-6s%-6s%-6s%-6s\n", "", "ChnId", "RatioThd", "LbMode", "YHoMd", "CHoMd", "YVeMd",
                "CVeMd");
    ForEachJob([&](u32 channel, const DivpHalInst& job) {
        const FilterModes& modes = job.filters;
        page.Printf("%-7s%-6d%08llx %-7d%-6d%-6d%-6d%-6d\n", "", channel, modes.ratioThreshold, modes.wideLines,
                    Raw(modes.lumaHorizontal), Raw(modes.chromaHorizontal), Raw(modes.lumaVertical),
                    Raw(modes.chromaVertical));
    });
}

}  // namespace

void ShowInfo(PageWriter& page) {
    Rule(page);
    for (const auto table : {DeviceTable, ChannelTable, FrameTable, CropTable, ScalingTable, FilterTable}) {
        table(page);
        Rule(page);
    }
}

}  // namespace vemo::divp

// Gains, register images and tables on their way to the ISP.
#include "ispmid/drv/handler.h"
#include "ispmid/drv/scheduling.h"

namespace vemo::ispmid {
namespace {

struct GainWork {
    u32 channel;
    IspWhiteBalance whiteBalance;
    IspDigitalGains gains;
};

struct ImageWork {
    u32 channel;
    u32 set;
    u32 snapshot;
    ImagePart part;
};

// One IQ run's registers, with the black levels of one frame.
struct Image {
    IspShadow& shadow;
    const IspObcImage& obc;
    bool everyBlock;  // changed or not, since another channel may have used the ISP in between
};

constexpr IspWhiteBalance UniformWhiteBalance(u32 gain) {
    return {.r = {gain}, .gr = {gain}, .b = {gain}, .gb = {gain}};
}

void IspMidWqApplyDGain(const WorkArguments& arguments) {
    auto [channel, whiteBalance, gains] = arguments.As<GainWork>();
    ChData* data = FindOpenChannel(channel);
    if (data == nullptr) {
        return;
    }
    data->apply.digitalGainMissing = false;
    if (data->IsSimpleBayer()) {
        whiteBalance = UniformWhiteBalance(kUnityGain);
        gains = {kUnityGain, kUnityGain, kUnityGain};
    }
    whiteBalance.unityMode = data->IsHdr();

    const bool afterDnr = IspMid_IsPost3DNR(data->mode, data->inOut.hdrType);
    DrvIsp_ApplyDGain(Isp(), &whiteBalance, afterDnr ? 0 : gains.main, afterDnr ? gains.main : 0, gains.pipe1,
                      gains.post);
}

bool TakeBlock(const Image& image, u32 id) {
    return std::exchange(image.shadow.dirty[id], 0) != 0 || image.everyBlock;
}

// The WDR table's block is the whole frame-end part.
constexpr ImagePart PartOf(u32 id) {
    return id == ISP_APPLY_WDRTbl ? kFrameEndPart : kFrameStartPart;
}

void CameraIsp_ApplyRegShadow(const Image& image, ImagePart part) {
    ISP_LOG(kIspLogRegisterImage, "IspShadow apply\n");
    for (u32 id = 0; id < ISP_APPLY_COUNT; ++id) {
        if (PartOf(id) == part && TakeBlock(image, id)) {
            DrvIsp_ApplyShadow(Isp(), &image.shadow.registers, &image.obc, id);
            ISP_LOG(kIspLogRegisterImage, "IspReg apply ID=%d\n", id);
        }
    }
}

void ApplySimpleBayerBlocks(const Image& image) {
    ISP_LOG(kIspLogRegisterImage, "IspSimpleBayerShadow apply\n");
    for (u32 id = 0; id < ISP_APPLY_COUNT; ++id) {
        if (PartOf(id) == kFrameStartPart && TakeBlock(image, id)) {
            DrvIsp_ApplySimpleBayerShadow(Isp(), &image.shadow.registers, &image.obc, id);
            ISP_LOG(kIspLogRegisterImage, "IspRegSimpleBayer apply ID=%d\n", id);
        }
    }
}

void ApplyFrameStartBlocks(ChData& data, const Image& image) {
    // The index list keeps the previous frame's values, so it is brought up to date only every other time.
    if (data.indexList.enabled && data.indexList.imageApplications++ % 2 != 0) {
        return;
    }
    if (data.IsSimpleBayer() && gCore.simpleBayerApplies == 0) {
        ApplySimpleBayerBlocks(image);
    } else {
        CameraIsp_ApplyRegShadow(image, kFrameStartPart);
    }
}

// Answers whether a load was started.
bool LoadTables(ChData& data, const Image& image) {
    IspMloadArea& area = image.shadow.mload;
    if (data.wdrTable) {
        std::memcpy(IspMLoadConvertBuffAddr(kMloadSramWdr, &area), data.wdrTable.data(), IspMLoadGetWdrSize());
        data.wdrTable.Flush();
    }

    IspCmdqIF* writers = gCore.writers.RegWM != nullptr ? &gCore.writers : nullptr;
    const u32 flags = image.everyBlock ? kMloadIspTables | kMloadEveryTable : kMloadIspTables;
    const bool started = IspMloadCombieSet(data.mload, &area, writers, flags) == 0;
    if (started) {
        ++data.apply.tableLoads;
    } else if (image.everyBlock) {
        ++data.apply.tableLoadsLost;
    }
    return started;
}

void CountApplied(ApplyRecord& record) {
    record.missing = false;
    ++record.applied;
}

void _CameraIsp_ApplyIQ(u32 channel, ImagePart part, u32 set, u32 snapshot) {
    ChData* data = FindOpenChannel(channel);
    if (data == nullptr) {
        ISP_ERROR("%s, line:%d error! nCh %d\n", __func__, __LINE__, channel);
        return;
    }
    const Image image{data->iq.sets[set].shadow, data->iq.snapshots[snapshot], data->IsFrameMode()};
    if (part == kFrameStartPart) {
        CountApplied(data->apply.frameStart);
        if (data->AppliesIq()) {
            ApplyFrameStartBlocks(*data, image);
        }
        data->apply.tablesLoading = data->LoadsTables() && LoadTables(*data, image);
    } else if (part == kFrameEndPart) {
        CountApplied(data->apply.frameEnd);
        if (data->AppliesIq()) {
            CameraIsp_ApplyRegShadow(image, kFrameEndPart);
        }
    }
    if (g_nIspSkipFuncFlag.Has(kForceDnrPreview)) {
        DrvIsp_3DNR_PV_Enable(Isp());
    }
}

void IspMidWqApplyIqShadow(const WorkArguments& arguments) {
    const auto work = arguments.As<ImageWork>();
    _CameraIsp_ApplyIQ(work.channel, work.part, work.set, work.snapshot);
}

}  // namespace

s32 CameraIsp_AddDGainWorkQueue(ChData& data, u64 frame, u32 delay) {
    if (!IsOpenForWork(data, __func__)) {
        return kFailed;
    }
    if (!data.TakesIspWork()) {
        return kOk;
    }
    const IspRegisterImage& registers = data.iq.Current().shadow.registers;
    const GainWork work{data.id, registers.whiteBalance, registers.digitalGains};
    return Schedule(data, frame, delay, kIspWork, "DGain", IspMidWqApplyDGain, work);
}

void IspMidApplyDGainMode(bool unity) {
    const u32 gain = unity ? kUnityGain : 0;
    const IspWhiteBalance whiteBalance = UniformWhiteBalance(gain);
    DrvIsp_ApplyDGain(Isp(), &whiteBalance, gain, gain, gain, gain);
}

s32 CameraIsp_AddIqShadowWorkQueue(ChData& data, u64 frame, u32 delay, ImagePart part) {
    constexpr const char* kTags[] = {"IqSG0FS", "IqSG0FE", "IqSG1FS", "IqSG1FE"};
    const ImageWork work{data.id, data.iq.setIndex, data.iq.snapshotIndex, part};
    return Schedule(data, frame, delay, kIspWork, kTags[part], IspMidWqApplyIqShadow, work);
}

void ApplyCurrentImage(ChData& data, ImagePart part) {
    _CameraIsp_ApplyIQ(data.id, part, data.iq.setIndex, data.iq.snapshotIndex);
}

}  // namespace vemo::ispmid

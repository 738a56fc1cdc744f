// Which picture refers to which: the GOP structures, and the long-term reference.
#include <limits>
#include <span>

#include "vcodec/drv/enc/parameters.h"

namespace vemo::vcodec {
namespace {

constexpr u32 kFirstEntryQp = 32;
constexpr u8 kPresetKind = 1;

// A structure is a run of P pictures in display order, given by the picture that each refers to.
constexpr s32 kChain[] = {0};
constexpr s32 kTwoPictures[] = {0, 0};
constexpr s32 kFourPictures[] = {0, 0, 2, 0};

void SetCustomGop(VpuEncOpenParam& config, std::span<const s32> references) {
    config.gopPresetIdx = kCustomGopPreset;
    config.customGopSize = references.size();
    for (u32 index = 0; index < references.size(); ++index) {
        CustomGopEntry& entry = config.customGop[index];
        entry = {.pictureType = kPictureP,
                 .pocOffset = static_cast<s32>(index + 1),
                 .qp = entry.qp,
                 .isReference = 1,
                 .refPocL0 = references[index]};
    }
}

GopStructure StructureOf(const VencReferenceParam& param) {
    if (param.kind == kPresetKind && param.period == 1) {
        return GopStructure::TwoPictures;
    }
    const bool four = param.kind == kPresetKind && param.period == 3 && param.selector == 1;
    return four ? GopStructure::FourPictures : GopStructure::Chain;
}

// Of a picture that is not the first of its GOP.
u32 InterReferenceType(const ReferenceSettings& reference, u32 position) {
    if (reference.structure != GopStructure::Chain) {
        if (position % 2 != 0) {
            return VEMO_VENC_REF_ENHANCE_UNREFERENCED;
        }
        const bool middle = reference.structure == GopStructure::FourPictures && position % 4 != 0;
        return middle ? VEMO_VENC_REF_ENHANCE : VEMO_VENC_REF_BASE;
    }
    const u32 period = reference.referencePeriod;
    if (period == 0) {
        return position == 1 ? VEMO_VENC_REF_BASE_FROM_IDR : VEMO_VENC_REF_BASE;
    }
    if (position % period != 0) {
        return (position + 1) % period == 0 ? VEMO_VENC_REF_ENHANCE_UNREFERENCED : VEMO_VENC_REF_ENHANCE;
    }
    return reference.kind == 0 || position == period ? VEMO_VENC_REF_BASE_FROM_IDR : VEMO_VENC_REF_BASE;
}

}  // namespace

void ResetgopParameter(VpuEncOpenParam& config) {
    SetCustomGop(config, kChain);
    config.customGop.front().qp = kFirstEntryQp;
}

s32 SetReference(EncChannel& channel, VencReferenceParam& param) {
    if (param.period == std::numeric_limits<u32>::max()) {
        return VEMO_CODEC_ERR_ILLEGAL_PARAM;
    }
    VpuEncOpenParam& config = *channel.config;
    ReferenceSettings& reference = channel.reference;
    reference = {.kind = param.kind, .structure = StructureOf(param)};

    if (reference.structure != GopStructure::Chain) {
        const bool two = reference.structure == GopStructure::TwoPictures;
        SetCustomGop(config, two ? std::span<const s32>(kTwoPictures) : kFourPictures);
        config.longTermEnable = 0;
        config.inplaceMode = 0;
        return VEMO_CODEC_OK;
    }
    ResetgopParameter(config);
    config.longTermEnable = param.period != 0;
    if (param.period != 0) {
        reference.referencePeriod = param.period + 1;
        reference.longTermPeriod = param.kind == 0 ? config.intraPeriod : reference.referencePeriod;
    }
    // The long-term picture needs a buffer of its own.
    config.inplaceMode = channel.inplaceAllowed != 0 ? 1 + config.longTermEnable : 0;
    return VEMO_CODEC_OK;
}

u32 NextReferenceType(const EncChannel& channel) {
    const u32 position = channel.PositionInGop();
    return position == 0 ? u32{VEMO_VENC_REF_IDR} : InterReferenceType(channel.reference, position);
}

u32 VencRefTypeOfPicture(EncChannel& channel, u32 pictureType) {
    if (pictureType == kPictureI) {
        channel.gopPosition = 1;
        return VEMO_VENC_REF_IDR;
    }
    const u32 next = channel.PositionInGop();
    return InterReferenceType(channel.reference, (next != 0 ? next : channel.config->intraPeriod) - 1);
}

s32 GetNextReference(EncChannel& channel, VencNextReferenceParam& param) {
    param.referenceType = NextReferenceType(channel);
    param.gopPosition = channel.gopPosition;
    param.longTerm = channel.reference.referencePeriod != 0 && param.referenceType <= VEMO_VENC_REF_BASE;
    return VEMO_CODEC_OK;
}

void MarkLongTermUse(const EncChannel& channel, u32 position, VpuEncParam& picture) {
    const ReferenceSettings& reference = channel.reference;
    const bool refers = reference.referencePeriod != 0;
    picture.storeAsLongTerm =
        reference.longTermPeriod != 0 ? position % reference.longTermPeriod == 0 : refers && position == 0;
    picture.referToLongTerm = refers && position % reference.referencePeriod == 0;
}

}  // namespace vemo::vcodec

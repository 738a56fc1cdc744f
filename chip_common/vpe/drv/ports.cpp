// The settings of an instance's ports. Each is stored before it is checked, and stays stored when it is refused.
#include <bit>

#include "vpe/drv/interface.h"
#include "vpe/hal/query.h"

namespace vemo::vpe {
namespace {

struct FormatCode {
    SclColorFormat code;
    HalSclPixelFormat format;
};

constexpr FormatCode kFormats[] = {
    {kSclFormatYuyv, HalSclPixelFormat::Yuyv},
    {kSclFormatYvyu, HalSclPixelFormat::Yvyu},
    {kSclFormatUyvy, HalSclPixelFormat::Uyvy},
    {kSclFormatVyuy, HalSclPixelFormat::Vyuy},
    {kSclFormatNv12, HalSclPixelFormat::Nv12},
    {kSclFormatNv12Alias, HalSclPixelFormat::Nv12},
    {kSclFormatNv21, HalSclPixelFormat::Nv21},
    {kSclFormatTile420, HalSclPixelFormat::Tile420},
    {kSclFormatSemiPlanar422, HalSclPixelFormat::Yv12},
    {kSclFormatPlanar422, HalSclPixelFormat::Planar422},
    {kSclFormatPlanar420, HalSclPixelFormat::Planar420},
    {kSclFormatArgb, HalSclPixelFormat::Argb},
    {kSclFormatRgba, HalSclPixelFormat::Rgba},
    {kSclFormatBgra, HalSclPixelFormat::Bgra},
    {kSclFormatRotationOnly, HalSclPixelFormat::RotationOnly},
};

HalSclPixelFormat _DrvSclIfGetHalDmaFormat(u32 code) {
    for (const FormatCode& known : kFormats) {
        if (known.code == code) {
            return known.format;
        }
    }
    SCL_IF_ERROR("Not Support This Color Format: %d", code);
    return HalSclPixelFormat::Invalid;
}

FilterSetting FilterOf(const SclPortSizeConfig& config) {
    if (config.filterType == kSclFilterLinear || config.filterType == kSclFilterPolyphase) {
        return {static_cast<FilterKind>(config.filterType), nullptr};
    }
    if (config.filterType == kSclFilterCustom && config.filterTable != nullptr) {
        return {FilterKind::Custom, config.filterTable};
    }
    return {FilterKind::Auto, nullptr};
}

template <typename Config>
bool Apply(SclHalCtx& ctx, HalSclQueryFunc id, u32 port, Config&& config) {
    return _DrvSclIfQueryExecute(ctx, id, port, config) == Verdict::Done;
}

// All ports, since a new input size concerns each of them.
void _DrvSclIfSetAllPortSize(SclHalCtx& ctx) {
    for (u32 port = 0; port < kPorts; ++port) {
        ctx.vemo.ports[port].sizeRefused = !Apply(ctx, HalSclQueryFunc::SizeConfig, port, HalSclSizeCfg{});
    }
}

// A width or height of 0 asks for no change.
bool IsSameCrop(const Crop& wanted, const Crop& stored) {
    return wanted.enable == stored.enable && wanted.x == stored.x && wanted.y == stored.y &&
           IsOneOf(wanted.size.width, 0, stored.size.width) && IsOneOf(wanted.size.height, 0, stored.size.height);
}

template <typename T>
bool Change(T& stored, const T& wanted) {
    return std::exchange(stored, wanted) != wanted;
}

}  // namespace

u32 _DrvSclIfGetFlipPortId(const SclVemoCtx& vemo) {
    if (ReadsMemory(vemo.input)) {
        return kInputPort;
    }
    const u32 lowest = std::countr_zero(vemo.portMask);
    return lowest < kOutputPorts ? lowest : kNoPort;
}

bool DrvSclIfPreCropConfig(SclHalCtx& ctx, const SclCropConfig& config) {
    if (config.port >= kOutputPorts) {
        return false;
    }
    PortSettings& settings = ctx.vemo.ports[config.port];
    const Crop crop{config.enable != 0, config.x, config.y, {config.width, config.height}};
    if (IsSameCrop(crop, settings.crop)) {
        return true;
    }

    settings.crop = crop;
    ctx.vemo.checkCrop = true;
    if (!settings.sizeGiven && crop.size.width != 0 && crop.size.height != 0) {
        settings.size = crop.size;
    }
    // Not a failure if it does not fit yet: the size may follow.
    _DrvSclIfSetAllPortSize(ctx);
    return true;
}

bool DrvSclIfPortSizeConfig(SclHalCtx& ctx, const SclPortSizeConfig& config) {
    const u32 port = _DrvSclIfGetHalPortId(config.port);
    if (port == kNoPort) {
        return true;
    }
    PortSettings& settings = ctx.vemo.ports[port];
    const Size size{config.width, config.height};
    const bool newInput = port == kInputPort && Change(ctx.vemo.inputSize, size);
    const bool newSize = Change(settings.size, size);
    const bool newFilter = Change(settings.filter, FilterOf(config));
    settings.sizeGiven = true;
    if (newSize) {
        ctx.vemo.checkCrop = false;
    }

    if (newInput || newSize || newFilter || settings.sizeRefused) {
        _DrvSclIfSetAllPortSize(ctx);
    }
    return !settings.sizeRefused;
}

bool DrvSclIfRotationConfig(SclHalCtx& ctx, const SclRotationConfig& config) {
    const u32 port = _DrvSclIfGetFlipPortId(ctx.vemo);
    if (port == kNoPort) {
        return false;
    }
    ctx.vemo.ports[port].rotation = static_cast<Rotation>(config.rotation);
    return Apply(ctx, HalSclQueryFunc::Rotation, port, HalSclImageCfg{});
}

bool DrvSclIfMirrorFlipConfig(SclHalCtx& ctx, const SclMirrorFlipConfig& config) {
    const u32 port = _DrvSclIfGetHalPortId(config.port);
    if (port == kNoPort) {
        return false;
    }
    ctx.vemo.ports[port].mirror = config.mirror != 0;
    ctx.vemo.ports[port].flip = config.flip != 0;
    return Apply(ctx, HalSclQueryFunc::MirrorFlip, port, HalSclImageCfg{});
}

bool DrvSclIfDmaPortConfig(SclHalCtx& ctx, const SclDmaPortConfig& config) {
    const u32 port = _DrvSclIfGetHalPortId(config.port);
    if (port == kNoPort) {
        return false;
    }
    PortSettings& settings = ctx.vemo.ports[port];
    settings.compression = static_cast<HalSclCompressMode>(config.compression);
    settings.format = _DrvSclIfGetHalDmaFormat(config.format);
    settings.wdmaType = static_cast<HalSclWdmaType>(config.wdmaType);
    settings.matchLine = config.matchLine;
    return settings.format != HalSclPixelFormat::Invalid &&
           Apply(ctx, HalSclQueryFunc::DmaConfig, port, HalSclDmaCfg{});
}

bool DrvSclIfGetQpHistogram(SclHalCtx& ctx, u32 portId, u32& value) {
    const u32 port = _DrvSclIfGetHalPortId(portId);
    HalSclQpHistogramCfg config{};
    if (port == kNoPort || port == kInputPort || !Apply(ctx, HalSclQueryFunc::QpHistogram, port, config)) {
        return false;
    }
    value = config.value;
    return true;
}

}  // namespace vemo::vpe

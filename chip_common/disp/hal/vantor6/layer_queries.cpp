// Video layers: their binding to a device, and their size.
#include <algorithm>

#include "disp/debug.h"
#include "disp/hal/names.h"
#include "disp/hal/vantor6/clocks.h"
#include "disp/hal/vantor6/mop_regs.h"
#include "disp/hal/vantor6/output_regs.h"
#include "disp/hal/vantor6/queries.h"

namespace vemo::disp {
namespace {

// Also the limit for device 0, and the number of layers above which the outputs are merged.
constexpr u32 kLayersPerMop = 2;
constexpr LayerKind kBothKinds[] = {LayerKind::Mopg, LayerKind::Mops};

// Pixels of the horizontal blanking that the pipe itself takes up.
constexpr u32 kPipeLatency = 9;

// Guards the binding functions, which go on to use the contexts as a layer and a device. The error
// is logged under the caller passed in.
bool AreLayerAndDevice(const Ctx& layer, const Ctx& device, Caller caller = {}) {
    if (layer.type == ObjectType::VideoLayer && device.type == ObjectType::Device) {
        return true;
    }
    VEMO_ERROR_AS(caller, "%s %d, DevCtxId:%d, DevId:%d(%s), VidLayerCtxId:%d, VidLayerId:%d(%s)\n", device.index,
                  device.Id(), NameOf(device.type), layer.index, layer.Id(), NameOf(layer.type));
    return false;
}

void HalDispMopIfSetInfoStretchWinMop0Auto(CmdqContext* context, bool on) {
    // Both kinds get the same setting, here and in the functions below, so that they do not drift
    // apart.
    for (const LayerKind kind : kBothKinds) {
        MopLayer(context, {0, kind}).SetAutoStretchWinSizeEn(on);
    }
}

void HalDispMopIfSetInfoStretchWinSize(CmdqContext* context, const VideoLayerContain& layer) {
    for (const LayerKind kind : kBothKinds) {
        MopLayer(context, {_HalDispMopIfMopIdMap(layer.id).mop, kind})
            .SetStretchWinSize(layer.attr.width, layer.attr.height);
    }
}

// The layer must be bound, as the line timing comes from its device.
void HalDispMopIfSetInfoHextSize(CmdqContext* context, const VideoLayerContain& layer) {
    const AxisTiming& line = layer.device->timing.config.horizontal;
    // With 2200 pixels in total and 1920 active this gives 2200 - 1920 - 9 = 271. The arithmetic
    // is unsigned, so the blanking must be at least 9 pixels or the result wraps to a huge value.
    const u32 extension = line.total - line.active - kPipeLatency;
    DISP_TRACE(kTraceHal, "%s %d, debug, Htotal=%d, Hactive=%d, Hext=%d\n", line.total, line.active, extension);
    for (const LayerKind kind : kBothKinds) {
        MopLayer(context, {_HalDispMopIfMopIdMap(layer.id).mop, kind}).SetHextSize(extension);
    }
}

}  // namespace

QueryResult GetInfoLayerInit(const Ctx& ctx) {
    if (ctx.Layer().id >= kVideoLayerCount) {
        DISP_ERROR("%s %d, VidLayerId:%d, is out of range\n", ctx.Layer().id);
        return QueryResult::ConfigError;
    }
    return QueryResult::Accepted;
}

// The device context must not be null, as it is dereferenced at once.
QueryResult GetInfoLayerBind(const Ctx& layerCtx, const Ctx* deviceCtx) {
    if (!AreLayerAndDevice(layerCtx, *deviceCtx)) {
        return QueryResult::ConfigError;
    }
    VideoLayerContain& layer = layerCtx.Layer();
    DeviceContain& device = deviceCtx->Device();
    // Refuses a second binding even to the same device; the layer has to be unbound first.
    if (layer.device != nullptr) {
        DISP_ERROR("%s %d, VidLayerCtxId:%d, VidLayerId:%d,  Arelady Bind The Device\n", layerCtx.index, layer.id);
        return QueryResult::ConfigError;
    }
    // Device 0 takes just layers 0 and 1.
    if (device.id == 0 && layer.id >= kLayersPerMop) {
        DISP_ERROR("%s %d, VidLayerCtxId:%d, VidLayerId:%d,  HW Not Supoorted\n", layerCtx.index, layer.id);
        return QueryResult::ConfigError;
    }
    DISP_TRACE(kTraceHal, "%s %d, DevCtxId:%d, DevId:%d, VidLayerCtxId:%d, VidLayerId:%d\n", deviceCtx->index,
               device.id, layerCtx.index, layer.id);
    // Layer and device point to each other, and both links are set together after the last check,
    // so a refusal changes neither.
    layer.device = &device;
    device.layers[layer.id] = &layer;
    return QueryResult::Accepted;
}

// A device with more layers than one MOP has merges the output of both.
void SetLayerBind(const Ctx& layer, const Ctx* device) {
    // Counts the empty slots, so the layer must already be entered by GetInfoLayerBind. With three
    // layers bound, 3 > 2 turns merging on; with two it stays off.
    const auto unbound = std::ranges::count(device->Device().layers, nullptr);
    const bool merge = kVideoLayerCount - static_cast<u32>(unbound) > kLayersPerMop;
    HalDispSetMopWinMerge(merge, layer);
    // Automatic sizing of MOP 0 is the opposite of merging: on while the outputs are separate, off
    // once they are merged.
    HalDispMopIfSetInfoStretchWinMop0Auto(HalDispGetCmdqByCtx(layer), !merge);
    if (merge) {
        HalDispClkSetMergeOdClk(layer);
    }
}

QueryResult GetInfoLayerUnBind(const Ctx& layerCtx, const Ctx* deviceCtx) {
    if (!AreLayerAndDevice(layerCtx, *deviceCtx)) {
        return QueryResult::ConfigError;
    }
    VideoLayerContain& layer = layerCtx.Layer();
    DeviceContain& device = deviceCtx->Device();
    // Also catches a layer that is not bound at all, since its device is null.
    if (layer.device != &device) {
        DISP_ERROR("%s %d, DevCtxId:%d, DevId:%d,(%p) != VidLayerCtxId:%d, VidLayerId:%d(%p)\n", deviceCtx->index,
                   device.id, &device, layerCtx.index, layer.id, layer.device);
        return QueryResult::ConfigError;
    }
    DISP_TRACE(kTraceHal, "%s %d, DevCtxId:%d, DevId:%d, VidLayerCtxId:%d, VidLayrId:%d\n", deviceCtx->index, device.id,
               layerCtx.index, layer.id);
    // Both links go together; otherwise the device would still count the layer when deciding on
    // merging.
    layer.device = nullptr;
    device.layers[layer.id] = nullptr;
    return QueryResult::Accepted;
}

// Just stores the attributes, without checking them. SetLayerAttr writes them to the registers, so
// it has to come afterwards.
QueryResult HalDispMopIfGetInfoStretchWinSize(const Ctx& ctx, const VideoLayerAttr& attr) {
    ctx.Layer().attr = attr;
    return QueryResult::Accepted;
}

void SetLayerAttr(const Ctx& ctx) {
    // Without a command queue nothing is written, and no error is reported.
    if (CmdqContext* context = HalDispGetCmdqByCtx(ctx)) {
        HalDispMopIfSetInfoStretchWinSize(context, ctx.Layer());
        HalDispMopIfSetInfoHextSize(context, ctx.Layer());
    }
}

}  // namespace vemo::disp

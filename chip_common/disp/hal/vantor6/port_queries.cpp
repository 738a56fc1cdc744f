// Input ports: from a port's window, crop, rotation and frame to the registers of its MOP window and rotation engine.
#include "base/math.h"
#include "disp/debug.h"
#include "disp/hal/names.h"
#include "disp/hal/vantor6/line_buffer.h"
#include "disp/hal/vantor6/queries.h"
#include "disp/hal/vantor6/rotation_buffers.h"

namespace vemo::disp {
namespace {

// Turns the settings of an input port into writes to its MOP window and, for a quarter turn, to
// the rotation engine of its layer. GetInfo functions check a request and store it in the port;
// Set functions find the port's window through TargetOf and write the stored state, or do nothing
// if there is no usable window. For a turned port the engine reads the frame and writes on-chip
// buffers that the window fetches, so both must agree on size, pitch and addresses. The owner of
// each engine and the buffers are globals shared by all layers.
constexpr u32 kFetchBytes = 16;  // planes and strides are multiples of it
constexpr u32 kTileSize = 16;    // the engines rotate squares of so many pixels
constexpr u32 kRotatedPitchStep = 256;
constexpr u32 kRotatedLumaLines = 16;  // what an on-chip buffer holds
constexpr u32 kRotatedChromaLines = 8;

// The window that each layer's engine rotates, by MOP and layer kind.
constinit std::array<std::array<std::optional<u32>, 2>, kMopCount> gRotatingWindow;
constinit RotationBuffers gRotationBuffers;

// Returns the entry itself, so a caller claims the engine by assigning a window id and releases it
// by clearing the entry.
std::optional<u32>& RotatingWindowOf(MopLayerId layer) {
    return gRotatingWindow[layer.mop][Raw(layer.kind)];
}

constexpr bool IsQuarterTurn(Rotation rotation) {
    return rotation == Rotation::By90 || rotation == Rotation::By270;
}

constexpr const char* KindName(MopLayerId layer) {
    return layer.kind == LayerKind::Mopg ? "MOPG" : "MOPS";
}

// The layers only scale up.
constexpr u32 ScaleFactor(u32 shown, u32 source) {
    // 960 source pixels shown on 1920 give half of kScaleOne. A shown size of 0 takes the first
    // branch, so the division never sees a zero.
    return shown <= source ? kScaleOne : source * kScaleOne / shown;
}

// One direction of the crop, widened to whole tiles.
struct TileSpan {
    // A start of 20 and a length of 100 give first 16, end 128, before 4 and after 8, so 112
    // pixels are fetched for 100 shown. The members must stay declared in this order, because
    // before and after are computed from first and end.
    constexpr TileSpan(u32 start, u32 length)
        : first(AlignDown(start, kTileSize)),
          end(AlignUp(start + length, kTileSize)),
          before(start - first),
          after(end - start - length) {}

    constexpr u32 Length() const { return end - first; }

    u32 first;
    u32 end;
    u32 before;  // pixels that are fetched but not shown
    u32 after;
};

// The start comes from the crop but the length from the source size, which an accepted crop
// overwrites with its own. A later attribute request replaces that length and leaves the start.
TileSpan Columns(const InputPortContain& port) {
    return {port.crop.x, port.attr.sourceWidth};
}

TileSpan Rows(const InputPortContain& port) {
    return {port.crop.y, port.attr.sourceHeight};
}

// Where a port's settings go. Without a context, as under an unbound layer, the state is kept and nothing is written.
struct Target {
    MopWindow Window() const { return {context, layer, port.id}; }
    RotationEngine Engine() const { return {context, layer}; }
    bool IsMopg() const { return layer.kind == LayerKind::Mopg; }

    // Expects the source size as the window sees it, so callers with a quarter turn pass height
    // and width swapped.
    void ScaleFrom(u32 sourceWidth, u32 sourceHeight) const {
        const VemoDispRect& shown = port.attr.window;
        Window().SetScaleFactors(ScaleFactor(shown.width, sourceWidth), ScaleFactor(shown.height, sourceHeight));
    }

    const InputPortContain& port;
    MopLayerId layer;
    CmdqContext* context;
};

// Gives nothing for a port without a layer, or with an id beyond the windows that this kind of
// layer has. The result refers to the live port, so changes made to the port afterwards show
// through it.
std::optional<Target> TargetOf(const Ctx& ctx, Caller caller = {}) {
    const InputPortContain& port = ctx.Port();
    if (port.layer == nullptr) {
        VEMO_ERROR_AS(caller, "%s %d, Port_id:%d VidoeLayer Not Bind\n", port.id);
        return std::nullopt;
    }
    const MopLayerId layer = _HalDispMopIfMopIdMap(port.layer->id);
    if (port.id >= WindowCountOf(layer.kind)) {
        VEMO_ERROR_AS(caller, "%s %d, Port_id:%d not support\n", port.id);
        return std::nullopt;
    }
    return Target{port, layer, HalDispGetCmdqByCtx(ctx)};
}

// The port that a GetInfo is about. Its id was checked when it was created.
InputPortContain& PortOf(const Ctx& ctx, Caller caller = {}) {
    InputPortContain& port = ctx.Port();
    if (port.layer != nullptr) {
        DISP_TRACE_AS(caller, kTraceHal, "%s %d, video_id=%d, Port_id:%d settings\n", port.layer->id, port.id);
    }
    return port;
}

bool IsFetchable(const VideoFrame& frame) {
    for (u32 plane = 0; plane < kPlaneCount; ++plane) {
        // The cast drops only multiples of 2^32, which cannot change the alignment. All planes are
        // checked, also those that a format leaves unused, and an address or stride of 0 passes.
        if (!IsAligned(static_cast<u32>(frame.address[plane]), kFetchBytes)) {
            DISP_ERROR("%s %d, PHY_ADDR should be 16 align, addr[%d](%08llx)\n", plane, frame.address[plane]);
            return false;
        }
        if (!IsAligned(frame.stride[plane], kFetchBytes)) {
            DISP_ERROR("%s %d, Stride should be 16 align, addr[%d](%d)\n", plane, frame.stride[plane]);
            return false;
        }
    }
    return true;
}

PlaneAddresses PlanesOf(const VideoFrame& frame) {
    return {BusAddr{static_cast<u32>(frame.address[0])}, BusAddr{static_cast<u32>(frame.address[1])}};
}

void FlipUpright(const Target& target) {
    const InputPortContain& port = target.port;
    const MopWindow window = target.Window();
    const PlaneAddresses planes = PlanesOf(port.frame);
    const u32 pitch = port.frame.stride[0];
    const u32 x = port.crop.x;
    const u32 y = port.crop.y;
    // For an upright port the crop's position takes effect here, by moving the plane addresses, so
    // a new position shows only with the next flip.
    window.SetAddresses({planes.luma + (x + pitch * y), planes.chroma + (x + pitch * (y / 2))});
    window.SetPitch(pitch);

    // The fetch starts at a multiple of 16, and the pixels left of the crop count as source.
    const u32 skipped = x % kFetchBytes;
    window.SetAddr16Offset(skipped);
    if (skipped != 0) {
        // With x = 20 the fetch starts 4 pixels early, so a source of 640 pixels is written as
        // 644. When nothing is skipped, the size written by the last attribute or crop call
        // stands.
        window.SetSourceParam(port.attr.sourceWidth + skipped, port.attr.sourceHeight);
    }
}

// Points an engine, and the window that it rotates if there is one, at its buffers.
void ConnectBuffers(CmdqContext* context, MopLayerId layer) {
    const PlaneAddresses buffers = gRotationBuffers.Of(layer);
    RotationEngine(context, layer).SetWriteAddresses(buffers);
    // The engine writes to these buffers and the window reads from them, so both are moved
    // together. A layer whose engine no window owns gets only the engine's addresses.
    if (const std::optional<u32> window = RotatingWindowOf(layer)) {
        MopWindow(context, layer, *window).SetAddresses(buffers);
    }
}

void FlipRotated(const Target& target) {
    const InputPortContain& port = target.port;
    const RotationEngine engine = target.Engine();
    const TileSpan columns = Columns(port);
    engine.SetBlkNum(port.frame.stride[0]);
    // This is the right edge of the tiles, not the length of the span, just as CropRotated passes
    // rows.end for the height. Where the crop starts is told to the engine separately, by SetCrop.
    engine.SetSourceWidth(columns.end);
    engine.SetReadAddresses(PlanesOf(port.frame));
    // The surplus columns of the widened crop lie left and right of it, and the direction of the
    // turn decides which side counts here. Only quarter turns get this far, so the other case is
    // 270 degrees.
    engine.SetPixDummy(port.rotation == Rotation::By90 ? columns.before : columns.after);

    const u32 pitch = AlignUp(Rows(port).Length(), kRotatedPitchStep);
    gRotationBuffers.Resize(target.layer, pitch * kRotatedLumaLines, pitch * kRotatedChromaLines);
    if (!gRotationBuffers.HasStart()) {
        DISP_ERROR("%s %d, Imi address is not set!\n");
    }
    // The buffers of all later layers may have moved.
    for (u32 layerId = port.layer->id; layerId < kVideoLayerCount; ++layerId) {
        ConnectBuffers(target.context, _HalDispMopIfMopIdMap(layerId));
    }
}

void CropRotated(const Target& target) {
    const InputPortContain& port = target.port;
    const MopWindow window = target.Window();
    const TileSpan columns = Columns(port);
    const TileSpan rows = Rows(port);
    // The window sees the turned picture, so rows become its width and columns its height, both in
    // whole tiles.
    window.SetSourceParam(rows.Length(), columns.Length());
    // The scale is taken from the crop itself and not from the widened tiles, since the surplus
    // pixels are not shown.
    target.ScaleFrom(port.crop.height, port.crop.width);
    target.Engine().SetSourceHeight(rows.end);
    window.SetPitch(AlignUp(rows.Length(), kRotatedPitchStep));
    // The engine still works in the frame's own orientation, so columns and rows are not swapped
    // here. The engine's source width and dummy pixels also depend on the columns but are written
    // by FlipRotated, so a new crop is complete only with the next flip.
    target.Engine().SetCrop(columns.first, rows.first, columns.Length(), rows.Length());
    // For rows 20 to 119, widened to 16 to 127, a turn by 90 degrees skips the 8 surplus rows
    // after the crop and a turn by 270 the 4 before it.
    window.SetAddr16Offset(port.rotation == Rotation::By90 ? rows.after : rows.before);
}

// A new port is upright, even where an earlier one of its id was destroyed while it rotated.
void StopInheritedRotation(const Target& target) {
    // An empty entry differs from every id, so the return below covers both a layer where nothing
    // rotates and one where another window does.
    std::optional<u32>& owner = RotatingWindowOf(target.layer);
    if (owner != target.port.id) {
        return;
    }
    owner.reset();
    MopLayer(target.context, target.layer).SetFifoThresholds(kUprightThresholds);
    target.Engine().Enable(false);
    target.Engine().SetRotateMode(Rotation::None);
}

}  // namespace

QueryResult HalDispMopIfGetInfoInputPortInit(const Ctx& ctx) {
    PortOf(ctx).pending = false;
    return QueryResult::Accepted;
}

void HalDispMopIfSetInputPortInit(const Ctx& ctx) {
    HalDispMopRotInit();
    const std::optional<Target> target = TargetOf(ctx);
    if (!target) {
        return;
    }
    // Both kinds of layer go through the MOPG initialisation; a MOPS port has its own done before
    // it.
    if (!target->IsMopg()) {
        HalDispMopsInit();
    }
    HalDispMopgInit();
    StopInheritedRotation(*target);

    const MopWindow window = target->Window();
    const u32 sourceSize = target->IsMopg() ? 1 : 0;
    // The window starts switched off and with a token size, until the attribute and enable calls
    // give it real values.
    window.GwinEn(false);
    window.SetSourceParam(sourceSize, sourceSize);
    window.SetGwinParam({0, 0, 1, 1});
    if (target->IsMopg()) {
        ListMopgWindow(target->layer.mop, target->port.id);
    }
}

QueryResult HalDispMopIfGetInfoInputPortEnable(const Ctx& ctx, u8 enable) {
    InputPortContain& port = PortOf(ctx);
    // Only the change from off to on clears pending; enabling a port that is already on leaves it
    // alone.
    if (enable != 0 && !port.enable) {
        port.pending = false;
    }
    port.enable = enable != 0;
    DISP_TRACE(kTraceHal, "%s %d, En:%d\n", enable);
    return QueryResult::Accepted;
}

void HalDispMopIfSetInputPortEnable(const Ctx& ctx) {
    const std::optional<Target> target = TargetOf(ctx);
    if (!target) {
        return;
    }
    const InputPortContain& port = target->port;
    // Only MOPG windows are tracked for the start of the line buffer, so a MOPS port just switches
    // its window.
    if (target->IsMopg()) {
        _HalDispMopIfSetMopgWinIsUsedForLbstart(target->context, target->layer.mop, port.id, port.enable);
    }
    target->Window().GwinEn(port.enable);
}

QueryResult HalDispMopIfGetInfoInputPortAttr(const Ctx& ctx, const VemoDispInputPortAttr& attr) {
    PortOf(ctx).attr = attr;
    const VemoDispRect& window = attr.window;
    DISP_TRACE(kTraceHal, "%s %d, Disp(%d %d %d %d) Src(%d %d)\n", window.x, window.y, window.width, window.height,
               attr.sourceWidth, attr.sourceHeight);
    return QueryResult::Accepted;
}

void HalDispMopIfSetInputPortAttr(const Ctx& ctx) {
    const std::optional<Target> target = TargetOf(ctx);
    if (!target) {
        return;
    }
    const InputPortContain& port = target->port;
    // These are the upright sizes, also for a turned port. The rotate and crop calls write the
    // swapped ones, so for such a port one of them has to follow this call.
    target->Window().SetSourceParam(port.attr.sourceWidth, port.attr.sourceHeight);
    target->Window().SetGwinParam(port.attr.window);
    if (target->IsMopg()) {
        _HalDispMopIfSetMopgLineBufOrder(target->context, target->layer.mop, port.id, port.attr.window.x, port.enable);
    }
    target->ScaleFrom(port.attr.sourceWidth, port.attr.sourceHeight);
}

QueryResult HalDispMopIfGetInfoInputPortFlip(const Ctx& ctx, const VideoFrame& given) {
    VideoFrame& frame = PortOf(ctx).frame;
    frame = given;
    if (!IsFetchable(frame)) {
        return QueryResult::ConfigError;
    }
    // 4:2:2 is fetched as two planes that alternate every 16 bytes.
    if (frame.format == PixelFormat::Yuyv422 || frame.format == PixelFormat::SemiPlanar422) {
        // A stride of 1280 becomes 640 and the second plane starts 16 bytes after the first. The
        // port's copy is changed and not the caller's frame, so flipping the same frame again does
        // not halve its stride twice.
        for (u32& stride : frame.stride) {
            stride /= 2;
        }
        frame.address[1] = frame.address[0] + kFetchBytes;
    }
    DISP_TRACE(kTraceHal, "%s %d, Fmt:%s, PhyAddr(%08llx, %08llx, %08llx), Stride(%d %d %d)\n", NameOf(frame.format),
               frame.address[0], frame.address[1], frame.address[2], frame.stride[0], frame.stride[1], frame.stride[2]);
    return QueryResult::Accepted;
}

void HalDispMopIfSetInputPortFlip(const Ctx& ctx) {
    const std::optional<Target> target = TargetOf(ctx);
    if (!target) {
        return;
    }
    if (IsQuarterTurn(target->port.rotation)) {
        FlipRotated(*target);
    } else {
        FlipUpright(*target);
    }
}

QueryResult HalDispMopIfGetInfoInputPortRotate(const Ctx& ctx, Rotation rotation) {
    InputPortContain& port = PortOf(ctx);
    const std::optional<Target> target = TargetOf(ctx);
    if (!target) {
        return QueryResult::Accepted;
    }
    // The entry is tested before the requested angle. While another live port of the layer holds
    // the engine, even a request for no rotation is refused, as it would otherwise clear that
    // port's claim.
    std::optional<u32>& owner = RotatingWindowOf(target->layer);
    // A port that has been destroyed no longer holds the engine.
    if (owner && owner != port.id && port.layer->ports[*owner] != nullptr) {
        CamOsPrintf(VEMO_RED("%s error, MOPG rotate only support one window\n"), __func__);
        DISP_ERROR("%s %d, MOPG rotate is used by mopg_id=%d\n", *owner);
        return QueryResult::ConfigError;
    }
    const bool turns = IsQuarterTurn(rotation);
    if (!turns && rotation != Rotation::None) {
        DISP_ERROR("%s %d, %s %s is not supported\n", KindName(target->layer), RotationAngleName(rotation));
        return QueryResult::NotSupported;
    }
    // Unlike the other GetInfo functions, this one already writes to the layer. It does so only
    // after the checks, so a refused or unsupported angle leaves thresholds, owner and rotation as
    // they were.
    MopLayer(target->context, target->layer).SetFifoThresholds(turns ? kRotatedThresholds : kUprightThresholds);
    owner = turns ? std::optional(port.id) : std::nullopt;
    port.rotation = rotation;
    return QueryResult::Accepted;
}

void HalDispMopIfSetInputPortRotate(const Ctx& ctx) {
    const std::optional<Target> target = TargetOf(ctx);
    if (!target) {
        return;
    }
    const Rotation rotation = target->port.rotation;
    const u32 width = target->port.attr.sourceWidth;
    const u32 height = target->port.attr.sourceHeight;
    DISP_TRACE(kTraceHal, "%s %d, debug, MOPID=%d, rot_ang=%s, source_height=%d\n", target->layer.mop,
               RotationAngleName(rotation), height);

    const RotationEngine engine = target->Engine();
    // Going back to upright switches the engine off and ends here. The window keeps its swapped
    // size and its buffer addresses until the attribute or crop call and the next flip replace
    // them.
    engine.Enable(IsQuarterTurn(rotation));
    engine.SetRotateMode(rotation);
    if (!IsQuarterTurn(rotation)) {
        return;
    }
    const MopWindow window = target->Window();
    const u32 tiledHeight = AlignUp(height, kTileSize);
    engine.SetSourceHeight(tiledHeight);
    window.SetPitch(AlignUp(tiledHeight, kRotatedPitchStep));
    // Height and width change places because the window fetches the picture after the turn.
    window.SetSourceParam(height, width);
    target->ScaleFrom(height, width);
    window.SetAddr16Offset(rotation == Rotation::By90 ? height % kTileSize : 0);
}

// A refused crop is kept out of the port, unlike a refused frame, which the next frame replaces anyway: every later
// flip places its planes and sizes its source by the stored crop, and an odd one would split the pixel pairs that
// share a chroma sample.
QueryResult HalDispMopIfGetInfoInputPortCrop(const Ctx& ctx, const VemoDispRect& crop) {
    InputPortContain& port = PortOf(ctx);
    // The OR has its lowest bit set as soon as one of the four values is odd, so a single test
    // covers them all: a width of 641 is enough to refuse the crop.
    if (!IsAligned(crop.x | crop.y | crop.width | crop.height, 2)) {
        DISP_ERROR("%s %d, crop parameters should be 2 align\n");
        DISP_ERROR("%s %d, Crop(%d %d %d %d) not support\n", crop.x, crop.y, crop.width, crop.height);
        return QueryResult::ConfigError;
    }
    port.crop = crop;
    // The crop becomes the source size, which the flip, rotate and scale steps read from the
    // attributes.
    port.attr.sourceWidth = crop.width;
    port.attr.sourceHeight = crop.height;
    DISP_TRACE(kTraceHal, "%s %d, Crop(%d %d %d %d)\n", crop.x, crop.y, crop.width, crop.height);
    return QueryResult::Accepted;
}

void HalDispMopIfSetInputPortCrop(const Ctx& ctx) {
    const std::optional<Target> target = TargetOf(ctx);
    if (!target) {
        return;
    }
    const InputPortContain& port = target->port;
    if (IsQuarterTurn(port.rotation)) {
        CropRotated(*target);
    } else {
        // Only the size is written here; the position of the crop waits for FlipUpright.
        target->Window().SetSourceParam(port.crop.width, port.crop.height);
        target->ScaleFrom(port.crop.width, port.crop.height);
    }
}

QueryResult HalDispMopIfGetInfoInputPortRingBuffAttr(const Ctx& ctx, const RingBufferAttr& ring) {
    InputPortContain& port = PortOf(ctx);
    // A height of 0 is refused only while the ring is on, so a request to switch it off need not
    // bring one.
    if (ring.enable != 0 && ring.height == 0) {
        DISP_ERROR("%s %d, Ring is On, BuffHeight is 0 \n");
        return QueryResult::ConfigError;
    }
    port.ring = ring;
    DISP_TRACE(kTraceHal, "%s %d, En:%d, BuffHeight:%d, StartLine:%d, Access:%s\n", ring.enable, ring.height,
               ring.startLine, NameOf(ring.memory));
    return QueryResult::Accepted;
}

void HalDispMopIfSetInputPortRingBuffAttr(const Ctx& ctx) {
    if (const std::optional<Target> target = TargetOf(ctx)) {
        // The ring belongs to the MOPS layer of the port's MOP, even when the port itself lies on
        // the MOPG layer.
        MopLayer(target->context, {target->layer.mop, LayerKind::Mops}).SetRing(target->port.ring);
    }
}

// Has nothing to check or keep in a port; the address goes straight to the Set function.
QueryResult HalDispMopIfGetInfoImiStartAddr(const Ctx&) {
    return QueryResult::Accepted;
}

void HalDispMopIfSetImiStartAddr(const Ctx&, u32 address) {
    // Takes no context and so records no write. The engines and windows are pointed at the buffers
    // by ConnectBuffers, during the next rotated flip.
    gRotationBuffers.SetStart(BusAddr{address});
}

// Forgets the owners and the buffers of all layers at once, so it is meant for when no port is
// rotating any more.
void HalDispMopIfInputPortDeinit() {
    gRotatingWindow = {};
    gRotationBuffers.Reset();
}

}  // namespace vemo::disp

// The two memory-overlay pipes (MOPs), which fetch the video layers from memory.
//
// A MOP has a layer of 16 windows (MOPG), a layer of one (MOPS) and a rotation engine in front of each. The two kinds
// of layer have the same registers, so one class serves both.
#pragma once

#include "disp/hal/vantor6/writers.h"

namespace vemo::disp {

constexpr u32 kMopCount = 2;
constexpr u32 kMopgWindowCount = 16;
constexpr u32 kScaleOne = 4096;

// The value is also the number of the layer's rotation engine.
enum class LayerKind : u32 { Mopg, Mops };

constexpr u32 WindowCountOf(LayerKind kind) {
    return kind == LayerKind::Mopg ? kMopgWindowCount : 1;
}

struct MopLayerId {
    u32 mop;
    LayerKind kind;
};

// Video layers 0 to 3 are MOPG and MOPS of MOP 0, then of MOP 1.
MopLayerId _HalDispMopIfMopIdMap(u32 layerId);

// Multiples of 16; a window starts up to 15 bytes further on through SetAddr16Offset.
struct PlaneAddresses {
    BusAddr luma;
    BusAddr chroma;
};

class MopWindow {
public:
    MopWindow(CmdqContext* context, MopLayerId layer, u32 window);

    void GwinEn(bool on) const;
    void SetAddresses(PlaneAddresses planes) const;
    void SetAddr16Offset(u32 bytes) const;
    void SetGwinParam(const VemoDispRect& window) const;
    void SetPitch(u32 bytes) const;
    void SetSourceParam(u32 width, u32 height) const;
    void SetScaleFactors(u32 horizontal, u32 vertical) const;
    // MOPG only: its windows share one line buffer, each with a place for its left edge and `order` gaps before it.
    void SetLineBufStr(u32 x, u32 order) const;

private:
    StreamBank _bank;
};

struct FifoThresholds {
    u8 luma;
    u8 chroma;
    u16 ff0;
};

constexpr FifoThresholds kUprightThresholds{48, 48, 0x4040};
constexpr FifoThresholds kRotatedThresholds{248, 208, 0x2020};

class MopLayer {
public:
    MopLayer(CmdqContext* context, MopLayerId layer);

    void SetStretchWinSize(u32 width, u32 height) const;
    void SetAutoStretchWinSizeEn(bool on) const;
    void SetHextSize(u32 pixels) const;
    void SetFifoThresholds(const FifoThresholds& thresholds) const;
    // MOPS only.
    void SetRing(const RingBufferAttr& ring) const;

private:
    StreamBank _bank;
    LayerKind _kind;
};

// Reads a frame in columns and writes it to on-chip memory, from where its layer reads it in lines.
class RotationEngine {
public:
    RotationEngine(CmdqContext* context, MopLayerId layer);

    void Enable(bool on) const;
    void SetRotateMode(Rotation rotation) const;
    void SetSourceWidth(u32 pixels) const;
    void SetSourceHeight(u32 lines) const;
    void SetReadAddresses(PlaneAddresses planes) const;
    void SetWriteAddresses(PlaneAddresses planes) const;
    void SetPixDummy(u32 pixels) const;
    void SetBlkNum(u32 stride) const;
    // All four values are multiples of 16.
    void SetCrop(u32 x, u32 y, u32 width, u32 height) const;

private:
    CmdqContext* _context;
    MopLayerId _layer;
    StreamBank _bank;
};

// Each sets up both MOPs, straight on the bus, the first time that it is called.
void HalDispMopgInit();
void HalDispMopsInit();
void HalDispMopRotInit();

// Lets the window and rotation registers of both MOPs take effect at the next frame.
void HalDispMopIfSetDdbfWr(const Ctx& ctx);

// While it is on, the window registers act without that latch. Goes to the bus at once.
void HalDispMopIfSetForceWr(bool on);

}  // namespace vemo::disp

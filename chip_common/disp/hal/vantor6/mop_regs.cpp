/*
 * Translates window geometry, plane addresses and rotation settings into the register fields of
 * the two MOPs. Fields are declared as offsets, and a base address looked up from the MOP, the
 * layer kind and the window number turns them into registers. The init functions write straight to
 * the bus, once per kind of hardware, while MopWindow, MopLayer and RotationEngine write through
 * the stream of the context they were built with. Their settings wait for a latch, so a caller
 * makes all its changes first and ends with HalDispMopIfSetDdbfWr.
 */
#include "disp/hal/vantor6/mop_regs.h"

#include "base/math.h"
#include "disp/debug.h"

namespace vemo::disp {
namespace {

// Base addresses of one MOP's register banks. A field's offset means something only together with
// the right one of them.
struct MopBanks {
    u32 mopg;
    std::array<u32, 2> mopgWindows;
    u32 mops;
    u32 rotation;
    u32 deviceTop;
};

constexpr std::array<MopBanks, kMopCount> kMopBanks{{
    {0x117000, {0x117100, 0x117200}, 0x117300, 0x117400, 0x115000},
    {0x117500, {0x117600, 0x117700}, 0x117800, 0x117900, 0x116000},
}};

constexpr u32 kWindowsPerBank = 8;
// Eight windows of 0x20 bytes fill the 0x100 bytes from one window bank to the next.
constexpr u32 kWindowBytes = 0x20;
// The single window of a MOPS has no bank of its own; its registers lie inside the layer's bank.
constexpr u32 kMopsWindowOffset = 0x40;
// Engine 0 uses the offsets 0x20 to 0x5F of the rotation bank, and engine 1 the same layout 0x40
// further on.
constexpr u32 kEngineBytes = 0x40;

constexpr u32 kWordBytes = 16;  // the unit of addresses, pitches and horizontal clips
// 28 bits of 16-byte units reach 4 GiB.
constexpr u8 kAddressBits = 28;
// 13 bits, so values up to 8191. The scale factor kScaleOne, 4096, needs the topmost of them.
constexpr Bits kCount{0, 12};

// A window
constexpr Flag kWindowEnable{Reg::AtOffset(0x00), Bit(0)};
// Nine bits, so a start must not exceed 511. Order 15 with a left edge of 3840 gives 510 and just
// fits.
constexpr Field<> kLineBufferStart{Reg::AtOffset(0x02), Bits{0, 8}};
constexpr Field<> kAddressOffset{Reg::AtOffset(0x02), Bits{9, 12}};
constexpr WideField kLumaAddress{Reg::AtOffset(0x04), kAddressBits};
constexpr WideField kChromaAddress{Reg::AtOffset(0x08), kAddressBits};
constexpr Field<> kLeft{Reg::AtOffset(0x0C), kCount};
constexpr Field<> kRight{Reg::AtOffset(0x0E), kCount};
constexpr Field<> kTop{Reg::AtOffset(0x10), kCount};
constexpr Field<> kBottom{Reg::AtOffset(0x12), kCount};
constexpr Field<> kPitch{Reg::AtOffset(0x14), kCount};
constexpr Field<> kLastSourcePixel{Reg::AtOffset(0x16), kCount};
constexpr Field<> kLastSourceLine{Reg::AtOffset(0x18), kCount};
constexpr Field<> kHorizontalScale{Reg::AtOffset(0x1A), kCount};
constexpr Field<> kVerticalScale{Reg::AtOffset(0x1C), kCount};

// A layer
constexpr Flag kLayerReset{Reg::AtOffset(0x00), Bit(0)};
constexpr Reg kLayerControl = Reg::AtOffset(0x02);
// The upper two of these four bits are also the field kAutoStretch.
constexpr Bits kStartUpSwitches{8, 11};
constexpr Field<> kAutoStretch{kLayerControl, Bits{10, 11}};
constexpr Field<> kPipeDelay{Reg::AtOffset(0x06), Bits{0, 4}};
constexpr Field<> kLumaThreshold{Reg::AtOffset(0x08), kLowByte};
constexpr Field<> kChromaThreshold{Reg::AtOffset(0x0A), kLowByte};
constexpr Field<> kStretchWidth{Reg::AtOffset(0x0E), kCount};
constexpr Field<> kStretchHeight{Reg::AtOffset(0x10), kCount};
constexpr Field<> kHorizontalExtension{Reg::AtOffset(0x2A), kCount};
constexpr Field<> kMopgFf0Threshold{Reg::AtOffset(0xA4)};
constexpr Field<> kMopsFf0Threshold{Reg::AtOffset(0xA6)};
constexpr Flag kLatch{Reg::AtOffset(0xFE), Bit(8)};
constexpr Flag kForceWrite{Reg::AtOffset(0xFE), Bit(9)};

constexpr Flag kRingEnable{Reg::AtOffset(0xA8), Bit(15)};
constexpr Flag kRingOnChip{Reg::AtOffset(0xA8), Bit(14)};
constexpr Field<> kRingHeight{Reg::AtOffset(0xA8), kCount};
constexpr Field<> kRingStartLine{Reg::AtOffset(0xAA), kCount};

constexpr u32 kStartPipeDelay = 10;
// Each row holds a register, a value and the mask of the bits that it may change.
constexpr Setting kLayerStartUp[] = {
    {Reg::AtOffset(0x0C), 0x00F0, 0x00FF},
    {Reg::AtOffset(0x16), 0x00F0, 0x00FF},
    kHorizontalExtension(128),
    {Reg::AtOffset(0x80), 0x0689, 0x07FF},
};

// The switches of a rotation engine lie in three banks.
struct EngineSwitches {
    // The two MOPS switches count from the MOPS bank, the next three from the rotation bank and
    // the last from the device's top bank.
    Flag enableInMops;
    Flag anticlockwiseInMops;
    Flag enable;
    Flag doubleBuffer;
    Flag latch;
    Flag enableInDeviceTop;
};

constexpr Reg kRotationControl = Reg::AtOffset(0x02);
// Indexed by the value of LayerKind. The two engines' MOPS enables lie in different registers, so
// the second row cannot be derived from the first by a fixed shift.
constexpr std::array<EngineSwitches, 2> kEngineSwitches{{
    {
        .enableInMops{Reg::AtOffset(0x14), Bit(0)},
        .anticlockwiseInMops{Reg::AtOffset(0xA2), Bit(1)},
        .enable{kRotationControl, Bit(14)},
        .doubleBuffer{kRotationControl, Bit(0)},
        .latch{kRotationControl, Bit(2)},
        .enableInDeviceTop{Reg::AtOffset(0x40), Bit(14)},
    },
    {
        .enableInMops{Reg::AtOffset(0xA2), Bit(0)},
        .anticlockwiseInMops{Reg::AtOffset(0xA2), Bit(2)},
        .enable{kRotationControl, Bit(15)},
        .doubleBuffer{kRotationControl, Bit(1)},
        .latch{kRotationControl, Bit(3)},
        .enableInDeviceTop{Reg::AtOffset(0x40), Bit(15)},
    },
}};

// A rotation engine; its chroma channel has half the size in both directions.
constexpr Bits kEngineSize{0, 10};
constexpr Field<> kLumaWidth{Reg::AtOffset(0x20), kEngineSize};
constexpr Field<> kLumaHeight{Reg::AtOffset(0x22), kEngineSize};
constexpr WideField kLumaRead{Reg::AtOffset(0x28), kAddressBits};
// Four bits for luma and three for chroma: the largest luma value, 15, halves to 7.
constexpr Field<> kLumaDummy{Reg::AtOffset(0x2C), Bits{12, 15}};
constexpr WideField kLumaWrite{Reg::AtOffset(0x2E), kAddressBits};
constexpr Field<> kChromaWidth{Reg::AtOffset(0x40), kEngineSize};
constexpr Field<> kChromaHeight{Reg::AtOffset(0x42), kEngineSize};
constexpr WideField kChromaRead{Reg::AtOffset(0x48), kAddressBits};
constexpr Field<> kChromaDummy{Reg::AtOffset(0x4C), Bits{12, 14}};
constexpr WideField kChromaWrite{Reg::AtOffset(0x4E), kAddressBits};
constexpr Field<> kBlockCount{Reg::AtOffset(0x52), Bits{0, 9}};
constexpr Flag kCropX{Reg::AtOffset(0x54), Bit(15)};
constexpr Flag kCropY{Reg::AtOffset(0x54), Bit(14)};
constexpr Field<> kClipLeft{Reg::AtOffset(0x54), Bits{0, 11}};
constexpr Field<> kClipWidth{Reg::AtOffset(0x56), Bits{0, 11}};
constexpr Field<> kLumaClipTop{Reg::AtOffset(0x58)};
constexpr Field<> kChromaClipTop{Reg::AtOffset(0x5A)};
constexpr Field<> kLumaClipHeight{Reg::AtOffset(0x5C)};
constexpr Field<> kChromaClipHeight{Reg::AtOffset(0x5E)};
constexpr u32 kBlockBytes = 128;

// The luma and chroma channels of both engines.
constexpr Reg kRotationChannels[] = {Reg::AtOffset(0x24), Reg::AtOffset(0x44), Reg::AtOffset(0x64),
                                     Reg::AtOffset(0x84)};
// Offsets from the start of a channel. The last row meets the register of the dummy field, 0x24 +
// 0x8 = 0x2C for the first channel, and its mask leaves bits 12 to 15 untouched.
constexpr Setting kChannelStartUp[] = {
    {Reg::AtOffset(0x0), 0x0820, 0x3F3F},
    {Reg::AtOffset(0x2), 0xA01F, 0xBFFF},
    {Reg::AtOffset(0x8), 0x0800, 0x0F07},
};

constinit bool gMopgReady = false;
constinit bool gMopsReady = false;
constinit bool gRotationReady = false;

// Drops the low four bits of the address: 0x80001230 becomes 0x8000123. A remainder has to go
// through SetAddr16Offset.
constexpr u32 InWords(BusAddr address) {
    return ::Raw(address) / kWordBytes;
}

u32 LayerBank(MopLayerId layer) {
    return layer.kind == LayerKind::Mopg ? kMopBanks[layer.mop].mopg : kMopBanks[layer.mop].mops;
}

// Window 11 of MOP 1 lies in its second bank, 0x117700. A number out of range is logged and
// answered with the first bank of MOP 0, so the caller still gets a mapped address, though not
// that of its window.
u32 _HalDispMopgGwinRegBkMap(u32 mop, u32 window) {
    if (window >= kMopgWindowCount) {
        DISP_ERROR("[HALMOP]%s %d, Mopg ID %d not support\n", window);
    } else if (mop >= kMopCount) {
        DISP_ERROR("[HALMOP]%s %d, Mop ID %d not support\n", mop);
    } else {
        return kMopBanks[mop].mopgWindows[window / kWindowsPerBank];
    }
    return kMopBanks[0].mopgWindows[0];
}

u32 _HalDispMopgGwinRegShiftMap(u32 window) {
    // Window 11 is the fourth of its bank: 11 % 8 = 3, which gives the offset 0x60.
    return window % kWindowsPerBank * kWindowBytes;
}

// The window number is ignored for a MOPS.
u32 WindowBase(MopLayerId layer, u32 window) {
    if (layer.kind == LayerKind::Mops) {
        return LayerBank(layer) + kMopsWindowOffset;
    }
    return _HalDispMopgGwinRegBkMap(layer.mop, window) + _HalDispMopgGwinRegShiftMap(window);
}

// A template, because StartLayers passes a direct bank and MopLayer a stream bank. The kind picks
// the register of the third threshold; the other two are at the same offsets in both kinds.
template <typename Access>
void WriteThresholds(const BasicBank<Access>& bank, LayerKind kind, const FifoThresholds& thresholds) {
    bank.Set(kLumaThreshold, thresholds.luma);
    bank.Set(kChromaThreshold, thresholds.chroma);
    bank.Set(kind == LayerKind::Mopg ? kMopgFf0Threshold : kMopsFf0Threshold, thresholds.ff0);
}

void StartLayers(LayerKind kind) {
    for (u32 mop = 0; mop < kMopCount; ++mop) {
        const auto bank = DirectBank::AtAddress(LayerBank({mop, kind}));
        bank.Pulse(kLayerReset);
        // Sets each switch with a separate call. As bits 10 and 11 are among them, a layer starts
        // with automatic stretch size on, until SetAutoStretchWinSizeEn turns it off.
        for (u8 bit = kStartUpSwitches.low; bit <= kStartUpSwitches.high; ++bit) {
            bank.Set(Flag{kLayerControl, Bit(bit)}, true);
        }
        bank.Set(kPipeDelay, kStartPipeDelay);
        WriteThresholds(bank, kind, kUprightThresholds);
        bank.Play(kLayerStartUp);
        // Comes last, so that the latch covers all the values written above.
        bank.Pulse(kLatch);
    }
}

}  // namespace

MopLayerId _HalDispMopIfMopIdMap(u32 layerId) {
    if (layerId >= kVideoLayerCount) {
        DISP_ERROR("[HALMOP]%s %d, Video Layer ID %d not support\n", layerId);
        // A number out of range is logged and treated as layer 0.
        return {0, LayerKind::Mopg};
    }
    return {layerId / 2, layerId % 2 == 0 ? LayerKind::Mopg : LayerKind::Mops};
}

MopWindow::MopWindow(CmdqContext* context, MopLayerId layer, u32 window)
    : _bank(Stream(context, WindowBase(layer, window))) {}

void MopWindow::GwinEn(bool on) const {
    _bank.Set(kWindowEnable, on);
}

void MopWindow::SetAddresses(PlaneAddresses planes) const {
    _bank.Set(kLumaAddress, InWords(planes.luma));
    _bank.Set(kChromaAddress, InWords(planes.chroma));
}

// Takes the part of an address below 16 bytes: for 0x1238 the plane address is 0x1230 and the
// offset 8.
void MopWindow::SetAddr16Offset(u32 bytes) const {
    _bank.Set(kAddressOffset, bytes);
}

// The right and bottom edges are inclusive: x = 100 with a width of 200 ends at 299. Width and
// height must be at least 1, or at position 0 the subtraction wraps around.
void MopWindow::SetGwinParam(const VemoDispRect& window) const {
    _bank.Set(kLeft, window.x);
    _bank.Set(kRight, window.x + window.width - 1u);
    _bank.Set(kTop, window.y);
    _bank.Set(kBottom, window.y + window.height - 1u);
}

void MopWindow::SetPitch(u32 bytes) const {
    _bank.Set(kPitch, bytes / kWordBytes);
}

// Stores the last index, not the size: 1920 becomes 1919. Zero would wrap around.
void MopWindow::SetSourceParam(u32 width, u32 height) const {
    _bank.Set(kLastSourcePixel, width - 1);
    _bank.Set(kLastSourceLine, height - 1);
}

void MopWindow::SetScaleFactors(u32 horizontal, u32 vertical) const {
    _bank.Set(kHorizontalScale, horizontal);
    _bank.Set(kVerticalScale, vertical);
}

void MopWindow::SetLineBufStr(u32 x, u32 order) const {
    constexpr u32 kPixelsPerCell = 8;
    constexpr u32 kCellsPerGap = 2;
    // Starts count in cells of eight pixels, with two spare cells for each distinct left edge
    // further left. A window at x = 640 with order 1 starts at 2 + 80 = 82. The leftmost windows
    // start at 0 whatever their x is.
    _bank.Set(kLineBufferStart, order == 0 ? 0 : order * kCellsPerGap + x / kPixelsPerCell);
}

MopLayer::MopLayer(CmdqContext* context, MopLayerId layer)
    : _bank(Stream(context, LayerBank(layer))), _kind(layer.kind) {}

void MopLayer::SetStretchWinSize(u32 width, u32 height) const {
    _bank.Set(kStretchWidth, width);
    _bank.Set(kStretchHeight, height);
}

void MopLayer::SetAutoStretchWinSizeEn(bool on) const {
    _bank.Set(kAutoStretch, AllIf(on));
}

void MopLayer::SetHextSize(u32 pixels) const {
    _bank.Set(kHorizontalExtension, pixels);
}

void MopLayer::SetFifoThresholds(const FifoThresholds& thresholds) const {
    WriteThresholds(_bank, _kind, thresholds);
}

void MopLayer::SetRing(const RingBufferAttr& ring) const {
    _bank.Set(kRingEnable, ring.enable != 0);
    _bank.Set(kRingOnChip, ring.memory == MemoryKind::OnChip);
    _bank.Set(kRingHeight, ring.height);
    _bank.Set(kRingStartLine, ring.startLine);
}

// The value of the layer kind selects the engine: for the MOPS of MOP 1 the base is 0x117900 +
// 0x40 = 0x117940. The context and the layer are kept because some switches lie outside this bank.
RotationEngine::RotationEngine(CmdqContext* context, MopLayerId layer)
    : _context(context),
      _layer(layer),
      _bank(Stream(context, kMopBanks[layer.mop].rotation + Raw(layer.kind) * kEngineBytes)) {}

// The same state goes to three banks. A new switch for the engine must be added to the right one,
// since the offsets are not relative to _bank.
void RotationEngine::Enable(bool on) const {
    const MopBanks& banks = kMopBanks[_layer.mop];
    const EngineSwitches& switches = kEngineSwitches[Raw(_layer.kind)];
    Stream(_context, banks.mops).Set(switches.enableInMops, on);
    Stream(_context, banks.rotation).Set(switches.enable, on);
    Stream(_context, banks.deviceTop).Set(switches.enableInDeviceTop, on);
}

// A rejected rotation leaves the direction as it was. Among the accepted ones By270 sets the flag,
// and anything else clears it.
void RotationEngine::SetRotateMode(Rotation rotation) const {
    if (rotation == Rotation::By180 || rotation == Rotation::Unknown) {
        DISP_ERROR("[HALMOP]%s %d, Rotate ID %d not support\n", Raw(rotation));
        return;
    }
    const Flag anticlockwise = kEngineSwitches[Raw(_layer.kind)].anticlockwiseInMops;
    Stream(_context, kMopBanks[_layer.mop].mops).Set(anticlockwise, rotation == Rotation::By270);
}

// An odd size rounds down for chroma, as it does in SetSourceHeight.
void RotationEngine::SetSourceWidth(u32 pixels) const {
    _bank.Set(kLumaWidth, pixels);
    _bank.Set(kChromaWidth, pixels / 2);
}

void RotationEngine::SetSourceHeight(u32 lines) const {
    _bank.Set(kLumaHeight, lines);
    _bank.Set(kChromaHeight, lines / 2);
}

void RotationEngine::SetReadAddresses(PlaneAddresses planes) const {
    _bank.Set(kLumaRead, InWords(planes.luma));
    _bank.Set(kChromaRead, InWords(planes.chroma));
}

void RotationEngine::SetWriteAddresses(PlaneAddresses planes) const {
    _bank.Set(kLumaWrite, InWords(planes.luma));
    _bank.Set(kChromaWrite, InWords(planes.chroma));
}

void RotationEngine::SetPixDummy(u32 pixels) const {
    _bank.Set(kLumaDummy, pixels);
    _bank.Set(kChromaDummy, pixels / 2);
}

// Rounds up, so that a partly filled block is counted: a stride of 1928 gives 16 blocks, where
// 1920 gives 15.
void RotationEngine::SetBlkNum(u32 stride) const {
    _bank.Set(kBlockCount, DivRoundUp(stride, kBlockBytes));
}

// Horizontal values are in units of 16 and serve both channels, while vertical ones are in lines
// and are halved for chroma. A crop at (32, 16) of 1280 by 720 writes 2 and 80 across, 16 and 720
// for luma, 8 and 360 for chroma.
void RotationEngine::SetCrop(u32 x, u32 y, u32 width, u32 height) const {
    _bank.Set(kCropX, true);
    _bank.Set(kCropY, true);
    _bank.Set(kClipLeft, x / kWordBytes);
    _bank.Set(kClipWidth, width / kWordBytes);
    _bank.Set(kLumaClipTop, y);
    _bank.Set(kChromaClipTop, y / 2);
    _bank.Set(kLumaClipHeight, height);
    _bank.Set(kChromaClipHeight, height / 2);
}

void HalDispMopgInit() {
    // The exchange sets the flag and returns its old value, so the registers are set up on the
    // first call only. A later call does not bring back the start-up values.
    if (!std::exchange(gMopgReady, true)) {
        StartLayers(LayerKind::Mopg);
    }
}

void HalDispMopsInit() {
    if (!std::exchange(gMopsReady, true)) {
        StartLayers(LayerKind::Mops);
    }
}

void HalDispMopRotInit() {
    if (std::exchange(gRotationReady, true)) {
        return;
    }
    for (const MopBanks& banks : kMopBanks) {
        const auto bank = DirectBank::AtAddress(banks.rotation);
        for (const Reg channel : kRotationChannels) {
            bank.From(channel).Play(kChannelStartUp);
        }
        for (const EngineSwitches& engine : kEngineSwitches) {
            // From here on the engine's settings wait for its latch; the pulse applies what has
            // been written so far.
            bank.Set(engine.doubleBuffer, true);
            bank.Pulse(engine.latch);
        }
    }
}

// Belongs at the end of a batch of changes, in the same context as the writes it is to release. It
// latches both MOPs and all their engines, whichever of them were changed.
void HalDispMopIfSetDdbfWr(const Ctx& ctx) {
    CmdqContext* context = HalDispGetCmdqByCtx(ctx);
    for (const MopBanks& banks : kMopBanks) {
        for (const EngineSwitches& engine : kEngineSwitches) {
            Stream(context, banks.rotation).Pulse(engine.latch);
        }
    }
    // The MOPG's latch takes the MOPS along.
    for (const MopBanks& banks : kMopBanks) {
        Stream(context, banks.mopg).Pulse(kLatch);
    }
}

// Does not go through a command queue, so it is not ordered with writes that are still queued.
void HalDispMopIfSetForceWr(bool on) {
    for (const MopBanks& banks : kMopBanks) {
        DirectBank::AtAddress(banks.mopg).Set(kForceWrite, on);
    }
}

}  // namespace vemo::disp

// A plane's own bank: routing, stretching, colour keys and the palette.
#include <array>

#include "rgn/hal/log.h"
#include "rgn/hal/vantor6/planes.h"

// Zero selects kDefaultDmaThreshold. The value is read by HalGopUpdateParam, so a change reaches a
// plane at its next set-up.
constinit u32 gGopDmaThd = 0;

namespace vemo::rgn {
namespace {

constexpr Reg kControl = Reg::AtOffset(0x00);
constexpr Flag kSoftReset{kControl, Bit(0)};
constexpr Flag kRouteInLine{kControl, Bit(1)};
constexpr Flag kRouteUi{kControl, Bit(3)};
constexpr Flag kOutputYuv{kControl, Bit(10)};
constexpr Flag kRouteOsd{kControl, Bit(14)};
constexpr Flag kInvertAlpha{kControl, Bit(15)};

// Set-up values, as the chip's designers give them.
constexpr Setting kFetchSetUp = Field<>{Reg::AtOffset(0x04), {6, 7}}(2);
constexpr Setting kUiSetUp = Field<>{Reg::AtOffset(0x20), {0, 11}}(0x501);
constexpr Setting kOsdSetUp = Field<>{Reg::AtOffset(0xE0), {14, 15}}(0);
constexpr Setting kChipSetUp{Reg::AtOffset(0x113742), 0};

constexpr Reg kPaletteLow = Reg::AtOffset(0x06);
constexpr Reg kPaletteHigh = Reg::AtOffset(0x08);
constexpr Field<> kPaletteIndex{Reg::AtOffset(0x0A), kLowByte};
constexpr Flag kPaletteWrite{Reg::AtOffset(0x0A), Bit(8)};
constexpr Field<> kPaletteControl{Reg::AtOffset(0x0A), {12, 13}};
// This bit lies inside kLatchMode's bits 8 to 11 of the same register, so a call of
// _HalGopWriteDoubleBuffer in the middle of a palette write would also close the access.
constexpr Flag kPaletteAccess{kDoubleBuffer, Bit(9)};

enum class SharedHost : u16 { Scaler = 0x4, Ldc = 0x8 };
constexpr Field<SharedHost> kSharedHost{Reg::AtOffset(0x20), {11, 14}};

constexpr Field<> kDmaThreshold{Reg::AtOffset(0x32), kLowByte};
constexpr u32 kDefaultDmaThreshold = 64;

// Where one colour key lives. Green and blue share a register, and red has the low byte of the one
// after it.
struct KeyRegisters {
    Flag enable;
    Reg greenAndBlue;
    Field<> red;
};
constexpr KeyRegisters kFirstKey{{kControl, Bit(11)}, Reg::AtOffset(0x48), {Reg::AtOffset(0x4A), kLowByte}};
constexpr KeyRegisters kSecondKey{{kControl, Bit(5)}, Reg::AtOffset(0x4C), {Reg::AtOffset(0x4E), kLowByte}};

constexpr Reg kSourceWidth = Reg::AtOffset(0x60);
constexpr Reg kSourceHeight = Reg::AtOffset(0x62);
constexpr Reg kSourceX = Reg::AtOffset(0x64);
constexpr Reg kSourceY = Reg::AtOffset(0x68);
constexpr Reg kHorizontalRatio = Reg::AtOffset(0x6A);
constexpr Reg kVerticalRatio = Reg::AtOffset(0x6C);
constexpr Reg kHorizontalPhase = Reg::AtOffset(0x70);
constexpr Reg kVerticalPhase = Reg::AtOffset(0x72);
constexpr Reg kStretchMode = Reg::AtOffset(0x74);
// The ratios are fixed-point numbers with 12 fraction bits: 0x1000 steps one source pixel for each
// one shown, 0x800 half a pixel.
constexpr u32 kRatioOne = 0x1000;

constexpr Field<> kLatchSelect{kDoubleBuffer, {0, 3}};
constexpr Field<> kLatchMode{kDoubleBuffer, {8, 11}};
constexpr u32 kLatchAtNextFrame = 1;

enum ClockIndex : u32 { kScalerClock = 1, kLdcClock = 2, kDisplayClock = 3 };

// Whether each plane puts out YUV. A reset keeps it.
constinit std::array<bool, kGopCount> geOutFormat = {true, true, true, true, true, true, false, false, false, false};

QueuedBank PlaneBank(u32 gop) {
    return QueuedBank::Number(kPlanes[gop].bank, {_HalGopIdTransCmdqID(gop)});
}

// The flag is read afresh at each call, so the shared plane's queue, clock and routing all follow
// geGopOsdFlag as soon as it changes.
bool ServesLdc(u32 gop) {
    return gop == kSharedGop && Binds(geGopOsdFlag, VEMO_RGN_AT_LDC);
}

// Gives each routing bit a value, set or clear, so that no bit of an earlier host stays behind. A
// cursor plane gets the OSD route alone, a UI plane the in-line and UI routes, and a video plane
// the in-line and OSD routes, of which it loses the in-line one while it serves the LDC.
Setting _HalGopOutputFormatRegVal(u32 gop) {
    const PlaneKind kind = kPlanes[gop].kind;
    return kOutputYuv(geOutFormat[gop]) | kRouteInLine(kind != PlaneKind::Cursor && !ServesLdc(gop)) |
           kRouteUi(kind == PlaneKind::Ui) | kRouteOsd(kind != PlaneKind::Ui);
}

void SelectHostIfShared(QueuedBank bank, u32 gop) {
    if (gop == kSharedGop) {
        bank.Set(kSharedHost, ServesLdc(gop) ? SharedHost::Ldc : SharedHost::Scaler);
    }
}

// The halved UI width rounds down, so 321 is written as 160. The caller latches the bank
// afterwards.
void WriteSourceWindow(QueuedBank bank, u32 gop, Rect area) {
    // A UI plane moves two pixels a clock.
    bank.Write(kSourceWidth, IsUiPlane(gop) ? area.width / 2 : area.width);
    bank.Write(kSourceHeight, area.height);
    bank.Write(kSourceX, area.x);
    bank.Write(kSourceY, area.y);
}

struct Stretch {
    u32 ratio;
    u32 phase;
};

// The phase starts at what the division leaves over, so that the last pixel lands on the source's edge.
Stretch _HalGopCalStrWinRatio(u32 source, u32 destination) {
    // The destination may be zero only if the source is too, a case that returns here before the
    // division.
    if (source == destination) {
        return {kRatioOne, 0};
    }
    constexpr Bits kPhaseBits{0, 12};
    // For 1280 pixels shown on 1920, 1280 * 4096 / 1920 gives a ratio of 2730 (0xAAA), and the
    // remainder 1280 (0x500) becomes the phase.
    return {source * kRatioOne / destination, kPhaseBits.Get(source * kRatioOne % destination)};
}

// Does not latch. The caller does so once, after the source window and the ratios are both
// written, so that they change in the same frame.
void WriteStretch(QueuedBank bank, u32 gop, Rect source, Rect destination) {
    const Stretch across = _HalGopCalStrWinRatio(source.width, destination.width);
    const Stretch down = _HalGopCalStrWinRatio(source.height, destination.height);
    if (gbrgndbglv.Has(kTraceHal)) {
        CamOsPrintf(VEMO_DEBUG "[GOP]ID:%d,W:src=%d,dst=%d,ratio=0x%x,init=0x%x\n", gop, source.width,
                    destination.width, across.ratio, across.phase);
        CamOsPrintf(VEMO_DEBUG "[GOP]ID:%d,H:src=%d,dst=%d,ratio=0x%x,init=0x%x\n", gop, source.height,
                    destination.height, down.ratio, down.phase);
    }
    bank.Write(kHorizontalRatio, across.ratio);
    bank.Write(kVerticalRatio, down.ratio);
    bank.Write(kHorizontalPhase, across.phase);
    bank.Write(kVerticalPhase, down.phase);
    bank.Write(kStretchMode, 0);
}

// Green 0x12 and blue 0x34 become 0x1234.
constexpr u32 BytePair(u8 high, u8 low) {
    return kHighByte.Put(high) | low;
}

}  // namespace

// A plane's writes must go through the queue of the engine that shows it, or they would fall out
// of step with that engine's frames. The shared plane follows its host, and DIVP wins if the flag
// names both DIVP and the LDC.
u32 _HalGopIdTransCmdqID(u32 gop) {
    if (kPlanes[gop].kind != PlaneKind::Video) {
        return VEMO_RGN_QUEUE_DISP;
    }
    if (gop == kSharedGop && Binds(geGopOsdFlag, VEMO_RGN_AT_DIVP)) {
        return VEMO_RGN_QUEUE_DIVP;
    }
    return ServesLdc(gop) ? VEMO_RGN_QUEUE_LDC : VEMO_RGN_QUEUE_VPE;
}

// Raises the latch mode for one write and takes it back. This has to come after the register
// writes it is meant for; values written later wait for the next call.
void _HalGopWriteDoubleBuffer(QueuedBank bank) {
    bank.Set(kLatchMode, 0);
    bank.Set(kLatchSelect(0) | kLatchMode(kLatchAtNextFrame));
    bank.Set(kLatchMode, 0);
}

// The other functions here index the plane tables without a check, so an id from outside has to
// pass this one first.
bool HalGopCheckIdSupport(u32 gop) {
    VEMO_LOG_IF(gbrgndbglv.Has(kTraceWrites), VEMO_DEBUG "[GOP]%s %hhd\n", __func__, static_cast<s8>(gop));
    return gop < kGopCount;
}

VemoRgnGopType HalGopTransGopIdToType(u32 gop) {
    return kPlanes[gop].kind == PlaneKind::Video ? VEMO_RGN_GOP_VIDEO : VEMO_RGN_GOP_DISPLAY;
}

u32 GwinCount(u32 gop) {
    return kPlanes[gop].kind == PlaneKind::Video ? kMostGwins : 1;
}

u32 HalGopGetClkNum(u32 gop) {
    if (kPlanes[gop].kind != PlaneKind::Video) {
        return kDisplayClock;
    }
    return ServesLdc(gop) ? kLdcClock : kScalerClock;
}

// Brings a plane from reset to a working state. The windows have their own set-up in
// HalGopUpdateGwinParam.
void HalGopUpdateParam(u32 gop, Rect area) {
    RGN_TRACE(kTraceHal, "[GOP]%s %d: Id:%02x, Disp:%s, Out:%s, (%d %d %d %d)\n", gop, "PROGRESS",
              geOutFormat[gop] ? "YUV" : "RGB", area.x, area.y, area.width, area.height);
    const QueuedBank bank = PlaneBank(gop);
    // The reset precedes the settings, which would otherwise be written to a plane about to be
    // reset.
    bank.Pulse(kSoftReset);
    // The format comes from geOutFormat and not from the register, so a choice made earlier
    // outlives the reset.
    bank.Set(_HalGopOutputFormatRegVal(gop));
    bank.Set(kFetchSetUp);
    bank.Set(kDmaThreshold, gGopDmaThd != 0 ? gGopDmaThd : kDefaultDmaThreshold);
    bank.Set(IsUiPlane(gop) ? kUiSetUp : kOsdSetUp);
    WriteSourceWindow(bank, gop, area);
    // This register lies outside the plane's bank but takes the same queue, which keeps it in
    // order with the writes around it.
    kChip.Through(QueueAccess{_HalGopIdTransCmdqID(gop)}).Set(kChipSetUp);
    _HalGopWriteDoubleBuffer(bank);
}

// geGopOsdFlag must already hold the new binding, because the queue, the route and the host are
// all worked out from it.
void HalGopBindOsd(u32 gop) {
    const QueuedBank bank = PlaneBank(gop);
    bank.Set(_HalGopOutputFormatRegVal(gop));
    SelectHostIfShared(bank, gop);
    _HalGopWriteDoubleBuffer(bank);
}

void HalGopSetOutputFormat(u32 gop, bool yuv) {
    // Remembered as well as written, since HalGopUpdateParam and HalGopBindOsd rebuild the control
    // register from this array.
    geOutFormat[gop] = yuv;
    const QueuedBank bank = PlaneBank(gop);
    bank.Set(kOutputYuv, yuv);
    _HalGopWriteDoubleBuffer(bank);
}

// Only a UI plane stretches; for the others the destination is ignored and the source window alone
// is written. When a UI plane would have to shrink, the answer is false and the old ratios stay,
// though the new source window is still latched.
bool HalGopSetStretchWindowSize(u32 gop, Rect source, Rect destination) {
    const QueuedBank bank = PlaneBank(gop);
    WriteSourceWindow(bank, gop, source);
    // One direction is enough to refuse: 800x480 on 1024x400 fails for its height.
    const bool shrinks = IsUiPlane(gop) && (source.width > destination.width || source.height > destination.height);
    if (shrinks) {
        RGN_WARN("[GOP]%s %d: DISP_UI Not Support H/V scaling down\n");
        RGN_WARN("[GOP]%s %d: SrcW=%d, SrcH=%d, DstW=%d, DstH=%d\n", source.width, source.height, destination.width,
                 destination.height);
    } else if (IsUiPlane(gop)) {
        WriteStretch(bank, gop, source, destination);
    }
    _HalGopWriteDoubleBuffer(bank);
    return !shrinks;
}

void HalGopSetColorKey(u32 gop, ColorKey key, WhichKey which) {
    RGN_TRACE(kTraceHal, "[GOP]%s %d: Id:%02x, bEn:%d, (R=%x, G=%x, B=%x)\n", gop, key.enable, key.color.red,
              key.color.green, key.color.blue);
    // Only the UI planes have a second key, so for the others the request is dropped without a
    // message.
    if (which == WhichKey::Second && !IsUiPlane(gop)) {
        return;
    }
    const KeyRegisters& registers = which == WhichKey::First ? kFirstKey : kSecondKey;
    const QueuedBank bank = PlaneBank(gop);
    bank.Set(registers.enable, key.enable);
    // Switching a key off leaves its colour registers as they were.
    if (key.enable) {
        bank.Write(registers.greenAndBlue, BytePair(key.color.green, key.color.blue));
        bank.Set(registers.red, key.color.red);
    }
    _HalGopWriteDoubleBuffer(bank);
}

bool HalGopCheckAlphaZeroOpaque(u32 gop, bool enable, bool constantAlpha, SourceFormat format) {
    // A UI plane counts alpha the other way round, but for the single alpha bit of ARGB1555.
    const bool reversed = IsUiPlane(gop) && (format != SourceFormat::Argb1555 || constantAlpha);
    // With enable set, a video plane answers true and a UI plane showing ARGB4444 answers false;
    // with enable clear, the answers swap.
    return enable != reversed;
}

void HalGopSetAlphaInvert(u32 gop, bool invert) {
    const QueuedBank bank = PlaneBank(gop);
    bank.Set(kInvertAlpha, invert);
    _HalGopWriteDoubleBuffer(bank);
}

// Stores one palette entry. The direct queue bypasses collection, so the entry is written at once
// even while the plane's other writes wait in a batch. No latch is needed here.
void HalGopSetPaletteRiu(u32 gop, const PaletteEntry& entry) {
    const QueuedBank bank = QueuedBank::Number(kPlanes[gop].bank, {VEMO_RGN_QUEUE_DIRECT});
    bank.Set(kPaletteAccess, true);
    // Done with entry 0 alone, so a palette for the shared plane has to start with that entry for
    // its host to be selected.
    if (entry.index == 0) {
        RGN_TRACE(kTraceHal, "[GOP]%s %d\n");
        SelectHostIfShared(bank, gop);
    }
    bank.Set(kPaletteControl, 0);
    // Bytes 0x11, 0x22, 0x33, 0x44 go out as 0x3344 in the low register and 0x1122 in the high
    // one.
    bank.Write(kPaletteLow, BytePair(entry.bytes[2], entry.bytes[3]));
    bank.Write(kPaletteHigh, BytePair(entry.bytes[0], entry.bytes[1]));
    bank.Set(kPaletteIndex, entry.index);
    // The pulse stores the entry, so both halves and the index must be in place before it.
    bank.Pulse(kPaletteWrite);
    bank.Set(kPaletteAccess, false);
}

}  // namespace vemo::rgn

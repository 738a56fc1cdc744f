// A plane's windows: where each fetches its bitmap, where it shows it, and how it is blended.
#include <optional>

#include "base/owner.h"
#include "rgn/hal/log.h"
#include "rgn/hal/vantor6/planes.h"

namespace vemo::rgn {
namespace {

constexpr u32 kGwinsPerBank = 4;
constexpr u32 kRegistersPerGwin = 16;
// Addresses, pitches and a UI plane's horizontal positions count bus words.
constexpr u32 kWordBytes = 16;

constexpr Reg kControl = Reg::AtOffset(0x00);
constexpr Flag kEnable{kControl, Bit(0)};
constexpr Field<> kFormat{kControl, {4, 7}};
constexpr WideField kBufferWord{Reg::AtOffset(0x02)};
constexpr WideField kBufferWordAtSetUp{Reg::AtOffset(0x02), 28};

// The UI planes have none of these three.
constexpr Field<> kAlphaOfClearBit{Reg::AtOffset(0x10), kLowByte};
constexpr Field<> kAlphaOfSetBit{Reg::AtOffset(0x12), kLowByte};
// Shares its register with kAlphaOfClearBit, which lets HalGopUpdateGwinParam set both in one
// write.
constexpr Field<> kXOffset{Reg::AtOffset(0x10), {8, 13}};

// Positions have 12 bits and so reach 4095.
constexpr Field<> Position(u32 offset) {
    return {Reg::AtOffset(offset), {0, 11}};
}

// Where the fields lie that differ between the UI planes and the rest. Enable, format and buffer
// address have the same place on both and are constants above.
struct GwinLayout {
    Flag perPixelAlpha;
    Field<> xStart;
    Field<> xEnd;
    Field<> yStart;
    Field<> yEnd;
    Field<> pitch;
    Field<> constantAlpha;
};

// The constant alpha is also the alpha of a clear ARGB1555 bit, so HalGopSetAlphaBlending and
// HalGopSetArgb1555Alpha overwrite each other's value there.
constexpr GwinLayout kOsdLayout{
    .perPixelAlpha = {kControl, Bit(1)},
    .xStart = Position(0x06),
    .xEnd = Position(0x08),
    .yStart = Position(0x0A),
    .yEnd = Position(0x0C),
    .pitch = {Reg::AtOffset(0x0E), {0, 10}},
    .constantAlpha = kAlphaOfClearBit,
};

constexpr GwinLayout kUiLayout{
    .perPixelAlpha = {kControl, Bit(14)},
    .xStart = Position(0x08),
    .xEnd = Position(0x0A),
    .yStart = Position(0x0C),
    .yEnd = Position(0x10),
    .pitch = {Reg::AtOffset(0x12), {0, 10}},
    .constantAlpha = {Reg::AtOffset(0x14), kLowByte},
};

// The uiCode is what a UI plane's format field takes.
struct FormatTraits {
    const char* name;
    u8 bitsPerPixel;
    u8 uiCode;
};

// By SourceFormat, whose first five values are the other planes' codes.
constexpr FormatTraits kFormats[] = {
    {"I8_PALETTE", 8, 4}, {"I4_PALETTE", 4, 13}, {"I2_PALETTE", 2, 14}, {"ARGB1555", 16, 6}, {"ARGB4444", 16, 2},
    {"RGB1555", 16, 0},   {"RGB565", 16, 1},     {"2266", 16, 3},       {"ARGB8888", 32, 5}, {"ABGR8888", 32, 7},
    {"YV7Y8", 16, 8},     {"UV8Y8", 16, 9},      {"TGBA5551", 16, 10},  {"RGBA444", 16, 11},
};

constexpr const FormatTraits& TraitsOf(SourceFormat format) {
    return kFormats[static_cast<u32>(format)];
}

// Rounds down to whole words: 100 pixels at 16 bits are 1600 bits, which gives 12 words of 128
// bits. At that depth a width or position is exact only in multiples of 8 pixels.
constexpr u32 WordsOf(u32 pixels, SourceFormat format) {
    return pixels * TraitsOf(format).bitsPerPixel / (8 * kWordBytes);
}

// One change to a window's registers, which is triggered when this goes.
class GwinUpdate : Pinned {
public:
    // Window 5 of plane 0 lies in bank 0x1281 + 1 + 5 / 4 = 0x1283 and starts at register 5 % 4 *
    // 16 = 16.
    explicit GwinUpdate(Gwin gwin)
        : layout(IsUiPlane(gwin.gop) ? kUiLayout : kOsdLayout),
          _bank(QueuedBank::Number(kPlanes[gwin.gop].bank + 1 + gwin.index / kGwinsPerBank,
                                   {_HalGopIdTransCmdqID(gwin.gop)})),
          _window(_bank.From(Reg::AtIndex(gwin.index % kGwinsPerBank * kRegistersPerGwin))) {}
    // Latches the whole bank, so the writes made during the object's life take effect together. A
    // temporary dies at the end of its statement and therefore latches right after its one change.
    ~GwinUpdate() { _HalGopWriteDoubleBuffer(_bank); }

    // Hands out the window's view, in which offsets count from the window's first register. The
    // latch needs the bank's own view, as its register is the last of the bank.
    const QueuedBank* operator->() const { return &_window; }

    const GwinLayout& layout;

private:
    QueuedBank _bank;
    QueuedBank _window;
};

struct Edges {
    u32 xStart;
    u32 xEnd;
    u32 yStart;
    u32 yEnd;
};

// A UI plane's ends lie just outside the window, and the other planes' just inside.
Edges _HalGopGwinWindowToReg(u32 gop, Rect area, SourceFormat format) {
    const u32 right = area.x + area.width;
    const u32 bottom = area.y + area.height;
    // Only the horizontal positions are in words; the vertical ones stay in lines. An ARGB1555
    // area from x = 0 with width 720 ends at 720 * 16 / 128 = 90.
    if (IsUiPlane(gop)) {
        return {WordsOf(area.x, format), WordsOf(right, format), area.y, bottom};
    }
    // The same area ends at 719 here. Width and height must be at least 1, because the ends are
    // inclusive.
    return {area.x, right - 1, area.y, bottom - 1};
}

void WriteEdges(const GwinUpdate& update, const Edges& edges) {
    update->Set(update.layout.xStart, edges.xStart);
    update->Set(update.layout.xEnd, edges.xEnd);
    update->Set(update.layout.yStart, edges.yStart);
    update->Set(update.layout.yEnd, edges.yEnd);
}

// A format the plane cannot show is refused, and nothing is written: the code 0xF would leave every GWIN of the
// plane without a format it can show while the call seemed to succeed.
std::optional<u32> _HalGopSrcFmtTransRealVal(u32 gop, SourceFormat format) {
    // The UI planes have a code for each format in the table, so only the other planes can refuse
    // one.
    if (IsUiPlane(gop)) {
        return TraitsOf(format).uiCode;
    }
    if (format <= SourceFormat::Argb4444) {
        return static_cast<u32>(format);
    }
    RGN_WARN("[GOP]%s %d: GOPId=0x%x %s not support\n", gop, TraitsOf(format).name);
    return std::nullopt;
}

}  // namespace

bool HalGopSetGwinSrcFmt(u32 gop, SourceFormat format) {
    // Looked up before the loop, so that a refusal leaves all windows of the plane unchanged.
    const std::optional<u32> code = _HalGopSrcFmtTransRealVal(gop, format);
    if (!code) {
        return false;
    }
    for (u32 index = 0; index < GwinCount(gop); ++index) {
        GwinUpdate({gop, index})->Set(kFormat, *code);
    }
    return true;
}

// Sets up address, pitch, full opacity and edges under a single latch. The format serves only to
// convert pixels to words here; its code is written by HalGopSetGwinSrcFmt, and the window is
// switched on by HalGopSetEnableGwin.
void HalGopUpdateGwinParam(Gwin gwin, SourceFormat format, Rect area, BusAddr buffer) {
    constexpr u8 kOpaque = 0xFF;
    // 1280 pixels of ARGB8888 make 1280 * 32 / 128 = 320 words.
    const u32 pitch = WordsOf(area.width, format);
    RGN_TRACE(kTraceHal, "[GOP]%s %d: Id:%02x, Src:%s, (%d %d %d %d), Base:%08x Offset(%04x, %08x)\n", gwin.gop,
              TraitsOf(format).name, area.x, area.y, area.width, area.height, Raw(buffer), pitch,
              Raw(buffer) / kWordBytes);

    const GwinUpdate update(gwin);
    update->Set(kBufferWordAtSetUp, Raw(buffer) / kWordBytes);
    // In this place on the UI planes too, whose own pitch register waits for HalGopSetGwinMemPitchDirect.
    update->Set(kOsdLayout.pitch, pitch);
    const Setting opaque = update.layout.constantAlpha(kOpaque);
    // On a UI plane the offset's register holds the bottom edge, so the offset is cleared on the
    // other planes only.
    update->Set(IsUiPlane(gwin.gop) ? opaque : opaque | kXOffset(0));
    WriteEdges(update, _HalGopGwinWindowToReg(gwin.gop, area, format));
}

void HalGopSetGwinSize(Gwin gwin, Rect area, SourceFormat format) {
    WriteEdges(GwinUpdate(gwin), _HalGopGwinWindowToReg(gwin.gop, area, format));
}

// Takes bytes, not pixels: 1920 bytes become 120 words. A remainder below 16 is lost.
void HalGopSetGwinMemPitchDirect(Gwin gwin, u32 bytes) {
    const GwinUpdate update(gwin);
    update->Set(update.layout.pitch, bytes / kWordBytes);
}

// The address is stored in words, so the buffer has to start on a 16-byte boundary.
void HalGopUpdateBase(Gwin gwin, BusAddr buffer) {
    RGN_TRACE(kTraceWrites, "[GOP]%s %d: Id:%02x, in, addr=0x%x \n", gwin.gop, Raw(buffer));
    GwinUpdate(gwin)->Set(kBufferWord, Raw(buffer) / kWordBytes);
}

// The field has six bits, for offsets from 0 to 63.
void HalGopUpdateBaseXoffset(Gwin gwin, u32 pixels) {
    if (IsUiPlane(gwin.gop)) {
        RGN_WARN("[GOP]%s %d: GOPId=0x%x not support\n", gwin.gop);
        return;
    }
    RGN_TRACE(kTraceHal, "[GOP]%s %d: Id:%02x, in, Xoffset=0x%x \n", gwin.gop, pixels);
    GwinUpdate(gwin)->Set(kXOffset, pixels);
}

void HalGopSetEnableGwin(Gwin gwin, bool enable) {
    RGN_TRACE(kTraceHal, "[GOP]%s %d: Set GopId=%d GwinId=%d enable_GOP = [%d]\n", gwin.gop, gwin.index, enable);
    GwinUpdate(gwin)->Set(kEnable, enable);
}

void HalGopSetAlphaBlending(Gwin gwin, bool constant, u8 alpha) {
    RGN_TRACE(kTraceHal, "[GOP]%s %d: Id:%02x, bConstantAlpha:%d, Alpha:%x\n", gwin.gop, constant, alpha);
    const GwinUpdate update(gwin);
    update->Set(update.layout.perPixelAlpha, !constant);
    // Going back to per-pixel alpha leaves the last constant in its register.
    if (constant) {
        update->Set(update.layout.constantAlpha, alpha);
    }
}

void HalGopSetArgb1555Alpha(Gwin gwin, bool alphaBit, u8 alpha) {
    if (IsUiPlane(gwin.gop)) {
        CamOsPrintf(VEMO_DEBUG "[GOP]%s %d: GOPId=0x%x not support\n", __func__, __LINE__, gwin.gop);
        return;
    }
    GwinUpdate(gwin)->Set(alphaBit ? kAlphaOfSetBit : kAlphaOfClearBit, alpha);
}

}  // namespace vemo::rgn

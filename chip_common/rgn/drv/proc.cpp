// /proc/krgn: the debug mask, and what the driver has programmed.
#include "base/memory.h"
#include "base/nodes.h"
#include "base/tokeniser.h"
#include "base/user.h"
#include "module/steps.h"
#include "rgn/drv/cover.h"
#include "rgn/drv/gop.h"
#include "rgn/drv/osd.h"
#include "rgn/hal/log.h"

namespace vemo::rgn {
namespace {

// In the order of the attach points, which is not that of the cover units below: Port4 is point 6
// here, but unit 4 there.
constexpr const char* kPointLabels[VEMO_RGN_AT_COUNT] = {"Port0", "Port1", "Port2", "Port3", "DIP",  "LDC",
                                                         "Port4", "Port5", "CUR0",  "UI0",   "CUR1", "UI1"};
constexpr const char* kUnitLabels[kCoverUnits] = {"Port0", "Port1", "Port2", "Port3", "Port4", "Port5", "DIP"};

const char* FormatName(SourceFormat format) {
    constexpr std::pair<SourceFormat, const char*> kNames[] = {
        {SourceFormat::Argb1555, "ARGB1555"},
        {SourceFormat::Argb4444, "ARGB4444"},
        {SourceFormat::I8, "I8"},
        {SourceFormat::I4, "I4"},
        {SourceFormat::I2, "I2"},
        {SourceFormat::Argb8888, "ARGB8888"},
        {SourceFormat::Rgb565, "RGB565"},
        {SourceFormat::Uv8y8, "UV8Y8"},
    };
    for (const auto& [named, name] : kNames) {
        if (named == format) {
            return name;
        }
    }
    return "UNKNOWN";
}

// The show function is a template argument, so each instance is an ordinary function that fits the
// constant table of entries.
template <ShowFunction show>
void BetweenBanners(PageWriter& page) {
    constexpr std::string_view kBanner = "=====================RGN Info=====================\n";
    page.Append(kBanner);
    show(page);
    page.Append(kBanner);
}

void RgnDebugDbglvShow(PageWriter& page) {
    page.Printf("dbglv=%hhx\n", static_cast<u8>(gbrgndbglv.Get()));
}

void RgnDebugCoverShow(PageWriter& page) {
    for (u32 unit = 0; unit < kCoverUnits; ++unit) {
        page.Printf("----------------------COVER_%s----------------------\n", kUnitLabels[unit]);
        page.Printf("%-8s%-6s%-6s%-6s%-6s%-6s%-6s%-6s\n", "BwinId", "X", "Y", "W", "H", "R", "G", "B");
        // Windows that are off are left out, so a unit without covers prints just its two heading
        // lines.
        for (u32 window = 0; window < VEMO_RGN_COVER_WINDOWS; ++window) {
            const auto& [enabled, area, color] = CoverSettings(unit)[window];
            if (enabled) {
                page.Printf("%-8d%-6d%-6d%-6d%-6d0x%-4x0x%-4x0x%-4x\n", window, area.x, area.y, area.width, area.height,
                            color.red, color.green, color.blue);
            }
        }
    }
}

void ShowGwins(PageWriter& page, const GopSettings& plane) {
    page.Printf("\n%-8s%-9s%-6s%-12s%-6s%-6s%-6s%-6s%-6s%-6s%-6s%-6s%-6s\n", "GwinId", "Fmt", "MemH", "MemAddr", "XOft",
                "X", "Y", "W", "H", "AType", "CVal", "AVal0", "AVal1");
    // Runs over all the slots, not just those that the plane has. The extra ones are never
    // enabled, because DrvGopRgnSetEnable refuses them, and so they never show.
    for (u32 index = 0; index < kMostGwins; ++index) {
        const GwinSettings& gwin = plane.gwins[index];
        if (gwin.enabled) {
            // The constant alpha and the alpha of bit 0 are one stored value, hence alpha[0] under
            // both CVal and AVal0. MemH is the pitch in bytes.
            page.Printf("%-8d%-9s%-6d0x%-10x%-6d%-6d%-6d%-6d%-6d%-6d0x%-4x0x%-4x0x%-4x\n", index,
                        FormatName(gwin.format), gwin.pitch, ShownBusAddress(gwin.buffer), gwin.xOffset, gwin.area.x,
                        gwin.area.y, gwin.area.width, gwin.area.height, gwin.perPixelAlpha, gwin.alpha[0],
                        gwin.alpha[0], gwin.alpha[1]);
        }
    }
}

// Prints the driver's copy and reads no register. The source and destination are the last ones
// asked for, even if the plane refused them.
void RgnDebugGopShow(PageWriter& page) {
    for (u32 gop = 0; gop < kGopCount; ++gop) {
        const GopSettings& plane = PlaneSettings(gop);
        // The first attach point only, so a plane shared by several bound points shows just one of
        // them. A plane without any prints UNKNOWN.
        const std::optional<u32> point = RgnOsdTransId(gop);
        const auto& [keyed, key] = plane.key;
        const auto& [from, to] = plane.base;
        page.Printf("----------------------GOP_%d----------------------\n", gop);
        page.Printf("%-8s%-8s%-6s%-6s%-6s%-6s%-6s%-6s%-6s%-6s%-6s%-6s%-6s\n", "BindID", "CKeyEn", "R", "G", "B", "SrcX",
                    "SrcY", "SrcW", "SrcH", "DstX", "DstY", "DstW", "DstH");
        page.Printf("%-8s%-8d0x%-4x0x%-4x0x%-4x%-6d%-6d%-6d%-6d%-6d%-6d%-6d%-6d\n",
                    point ? kPointLabels[*point] : "UNKNOWN", keyed, key.red, key.green, key.blue, from.x, from.y,
                    from.width, from.height, to.x, to.y, to.width, to.height);
        ShowGwins(page, plane);
    }
}

void RgnDebugOsdShow(PageWriter& page) {
    page.Printf("%-7s%-4s%-7s%-8s\n", "OSDId", "En", "bUsed", "BindId");
    for (u32 point = 0; point < VEMO_RGN_AT_COUNT; ++point) {
        const std::optional<u32> gop = RgnGopTransId(point);
        // One character is enough because the planes are numbered 0 to 9: plane 7 becomes "7". A
        // tenth plane number or higher would need more room. The '0' made for an unbound point is
        // never printed.
        const char digit[] = {static_cast<char>('0' + gop.value_or(0)), '\0'};
        page.Printf("%-7s%-4d%-7d%-8s\n", kPointLabels[point], DrvOsdIsEnabled(point), Binds(geGopOsdFlag, point),
                    gop ? digit : "UNBIND");
    }
}

long rgn_dbglv_store(const CamUserMemory* buffer, size_t size) {
    const UserText<15> text(buffer, size);
    if (!text) {
        return -CAM_EFAULT;
    }
    // Text that does not start with a number clears the mask, and only the low eight bits are
    // kept: 1ff sets 0xff.
    gbrgndbglv.Set(static_cast<u8>(ParseLeadingNumber(text.View(), Radix::Hex).value_or(0)));
    return static_cast<long>(size);
}

// "csc", the attach point, the type and the coefficients.
constexpr size_t kFirstCoefficientWord = 3;
// The exact number of words in a valid command, and also how many of them Words is asked to hold.
constexpr size_t kCscWords = kFirstCoefficientWord + VEMO_RGN_CSC_COEFFICIENTS;

void _RgnPorcGopCsc(const Words<kCscWords>& words) {
    // Demands the exact count. Empty words are kept by the tokeniser, so a doubled blank between
    // two coefficients adds a word and the command is turned away with the usage line.
    if (words.size() != kCscWords) {
        VEMO_PRINT_LIMITED(VEMO_WARNING "csc [GopId] [Type] [Coef]");
        return;
    }
    u16 coefficients[VEMO_RGN_CSC_COEFFICIENTS];
    for (size_t i = 0; i < std::size(coefficients); ++i) {
        coefficients[i] = static_cast<u16>(words.Number(kFirstCoefficientWord + i, Radix::Hex));
    }
    VemoRgnCscConfig config{VEMO_RGN_CSC_OTHER, VEMO_RGN_CSC_COEFFICIENTS, coefficients};
    // Any other word leaves the type at VEMO_RGN_CSC_OTHER and the call is still made, so the
    // decision about it lies there.
    if (words[2] == "r2y") {
        config.type = VEMO_RGN_CSC_RGB_TO_YUV;
    } else if (words[2] == "y2r") {
        config.type = VEMO_RGN_CSC_YUV_TO_RGB;
    }
    // The result is dropped: a configuration that is refused does not make the write to the proc
    // file fail.
    VEMO_RGN_GopSetCscConfig(words.Number(1), &config);
}

// Of a longer text only the start is read: room for 256 words of 31 characters, longer than any that the command
// reads, with a blank after each. Words past the 256th are ignored; when the start holds fewer, one of them is cut,
// and nothing runs. Either way the whole write is taken. With no memory for the start the write fails, rather than take
// none of it, which a writer would offer again without end.
long rgn_gop_store(const CamUserMemory* buffer, size_t size) {
    constexpr size_t kMostWords = 256;
    constexpr size_t kLongestWord = 31;
    // 256 * (31 + 1) = 8192 bytes, which bounds the allocation however much the writer offers.
    constexpr size_t kMostBytes = kMostWords * (kLongestWord + 1);
    const size_t bytesRead = std::min(size, kMostBytes);
    // One byte more than is copied, for the zero that ends the string. Nothing here writes that
    // zero, so the buffer has to come zeroed.
    const Buffer<char> text(bytesRead + 1);
    if (!text) {
        return -CAM_ENOMEM;
    }
    if (CamOsCopyFromUser(text.data(), buffer, bytesRead) != 0) {
        return -CAM_EFAULT;
    }
    const std::string_view line = text.data();
    // The text is whole if everything offered was read, or if a zero byte ended it early. A write
    // of 9000 bytes without a zero is read up to 8192 and is not whole.
    const bool whole = line.size() < bytesRead || bytesRead == size;
    // A newline is only taken off a whole text; in a cut one the last character read is not the
    // end of the command.
    const Words<kCscWords> words(Tokeniser(whole ? WithoutNewline(line) : line, " ", Tokeniser::EmptyWords::Kept));
    if (!whole || words.size() > kMostWords) {
        VEMO_PRINT_LIMITED(VEMO_WARNING "%s %d, Out of Size\n", __func__, __LINE__);
    }
    // With more than 256 words in a cut text, the cut lies behind the words that count, so the
    // command word can be relied on. With fewer, the cut may have gone through a word in use.
    if (words[0] == "csc" && (whole || words.size() > kMostWords)) {
        _RgnPorcGopCsc(words);
    }
    return static_cast<long>(size);
}

// The debug mask has to stay first, as RgnSysfsInit recognises its failure by comparing with
// kEntries[0]. Entries without a store function accept no writes.
constexpr ProcEntry kEntries[] = {
    {"dbglv", kReadOnly, BetweenBanners<RgnDebugDbglvShow>, rgn_dbglv_store},
    {"gop", kReadOnly, BetweenBanners<RgnDebugGopShow>, rgn_gop_store},
    {"osd", kReadOnly, BetweenBanners<RgnDebugOsdShow>},
    {"cover", kReadOnly, BetweenBanners<RgnDebugCoverShow>},
};

constinit Slot<ProcDirectory> gpRgnProcDir;

}  // namespace
}  // namespace vemo::rgn

using namespace vemo::rgn;

// Reports nothing to its caller: without the proc files the driver simply goes on. A second call
// while the directory is held returns before it resets the mask.
void RgnSysfsInit() {
    if (gpRgnProcDir) {
        return;
    }
    gbrgndbglv.Set(0);
    if (!gpRgnProcDir.Emplace().Create("krgn")) {
        CamOsPrintf("[RGN] Can not create proc\n");
        return;
    }
    // Add answers with the entry that failed, or null. One failure takes the whole directory down
    // again, so no partial set of files remains.
    if (const vemo::ProcEntry* failed = gpRgnProcDir->Add(kEntries)) {
        if (failed == &kEntries[0]) {
            RGN_WARN("%s %d, Dbglvl proc create fail\n");
        }
        gpRgnProcDir->Remove();
    }
}

// Clearing the mask also ends any tracing that was switched on through the file, which could not
// be switched off that way afterwards.
void RgnSysfsDeInit() {
    gbrgndbglv.Set(0);
    gpRgnProcDir.Reset();
}

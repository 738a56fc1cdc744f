/*
 * Turns enumeration values and interface bits into text for messages. Most lookups index a table
 * by the value itself through Pick, so the order of each table has to follow its enumeration.
 * Interfaces are bit masks, which InterfaceName searches for instead. Every result points to a
 * string literal, so a caller may keep the pointer and must not free it.
 */
#include "disp/hal/names.h"

#include <span>

namespace vemo::disp {
namespace {

constexpr const char* kUnknown = "UNKNOWN";

template <typename Value>
const char* Pick(std::span<const char* const> names, Value value) {
    // A negative value turns into a very large index here and so fails the bound below, which
    // makes one comparison enough.
    const auto index = static_cast<u32>(value);
    return index < names.size() ? names[index] : kUnknown;
}

}  // namespace

// The argument's type selects the table among the NameOf overloads. Values that travel as a plain
// u32 have functions with names of their own further down, since a u32 alone could not tell them
// apart.
const char* NameOf(ObjectType type) {
    static constexpr const char* kNames[] = {"DEVICE", "VIDLAYER", "INPUTPORT", "DMA"};
    return Pick(kNames, type);
}

const char* NameOf(VemoDispTiming timing) {
    static constexpr const char* kNames[] = {
        "PAL",          "NTSC",         "960H_PAL",     "960H_NTSC",    "1080P24",      "1080P25",      "1080P30",
        "720P50",       "720P60",       "1080I50",      "1080I60",      "1080P50",      "1080P60",      "576P50",
        "480P60",       "640x480_60",   "800x600_60",   "1024x768_60",  "1280x1024_60", "1366x768_60",  "1440x900_60",
        "1280x800_60",  "1680x1050_60", "1920x2160_30", "1600x1200_60", "1920x1200_60", "2560x1440_30", "2560x1600_60",
        "3840x2160_30", "3840x2160_60", "USER",
    };
    // Catches a timing added to the enumeration without a name, as long as VEMO_DISP_TIMING_NONE
    // stays last. It checks the count and not the order, so a new name must also go in at the
    // matching position.
    static_assert(std::size(kNames) == VEMO_DISP_TIMING_NONE);
    return Pick(kNames, timing);
}

const char* NameOf(PixelFormat format) {
    static constexpr const char* kNames[] = {
        "YUV422_YUYV", "ARGB8888", "ABGR8888",           "BGRA8888",           "RGB565",
        "ARGB1555",    "ARGB4444", "YUV_SEMIPLANAR_422", "YUV_SEMIPLANAR_420", "YUV_KVR_420",
    };
    return Pick(kNames, format);
}

const char* NameOf(WriteBackFormat format) {
    static constexpr const char* kNames[] = {
        "YUV422", "YUV420", "YCSep422", "YUVSep422", "YUVSep420", "ARGB", "ABGR", "RGBA", "BGRA",
    };
    return Pick(kNames, format);
}

const char* NameOf(Compression compression) {
    static constexpr const char* kNames[] = {"NONE", "SEG", "LINE", "FRAME"};
    return Pick(kNames, compression);
}

const char* NameOf(TileMode mode) {
    static constexpr const char* kNames[] = {"NONE", "16x16", "16x32", "32x16", "32x31"};
    return Pick(kNames, mode);
}

const char* NameOf(Rotation rotation) {
    static constexpr const char* kNames[] = {"NONE", "90", "180", "270"};
    return Pick(kNames, rotation);
}

const char* NameOf(MemoryKind memory) {
    static constexpr const char* kNames[] = {"IMI", "EMI"};
    return Pick(kNames, memory);
}

const char* NameOf(CapturePoint point) {
    static constexpr const char* kNames[] = {"FRONT", "BACK"};
    return Pick(kNames, point);
}

const char* NameOf(DmaMode mode) {
    static constexpr const char* kNames[] = {"FRAME", "RING"};
    return Pick(kNames, mode);
}

const char* NameOf(AccessMode mode) {
    static constexpr const char* kNames[] = {"CPU", "CMDQ"};
    return Pick(kNames, mode);
}

const char* CscMatrixName(u32 matrix) {
    static constexpr const char* kNames[] = {
        "BYPASS",          "BT601_TO_BT709 ", "BT709_TO_BT601 ", "BT601_TO_RGB_PC",
        "BT709_TO_RGB_PC", "RGB_TO_BT601_PC", "RGB_TO_BT709_PC",
    };
    return Pick(kNames, matrix);
}

const char* InterfaceName(u32 interfaces) {
    static constexpr struct {
        u32 bits;
        const char* name;
    } kInterfaces[] = {
        {VEMO_DISP_INTF_HDMI, "HDMI"},       {VEMO_DISP_INTF_CVBS, "CVBS"},   {VEMO_DISP_INTF_VGA, "VGA"},
        {kInterfaceHdmiVga, "HDMI_VGA"},     {VEMO_DISP_INTF_LCD, "LCD"},     {VEMO_DISP_INTF_TTL, "TTL"},
        {VEMO_DISP_INTF_MIPIDSI, "MIPIDSI"}, {VEMO_DISP_INTF_BT656, "BT656"}, {VEMO_DISP_INTF_BT601, "BT601"},
        {VEMO_DISP_INTF_BT1120, "BT1120"},   {VEMO_DISP_INTF_MCU, "MCU"},     {VEMO_DISP_INTF_MCU_NO_FLM, "MCU_NO_FLM"},
        {VEMO_DISP_INTF_SRGB, "SRGB"},
    };
    // The whole mask must match, not a single bit. HDMI with VGA has an entry of its own, whereas
    // a combination that is not listed gives "UNKNOWN" even when each of its bits has a name.
    for (const auto& [bits, name] : kInterfaces) {
        if (bits == interfaces) {
            return name;
        }
    }
    return kUnknown;
}

const char* PqFlagName(u32 flag) {
    // The first entry holds the place of 0, so that flag 1 reads "LOAD BIN".
    static constexpr const char* kNames[] = {kUnknown, "LOAD BIN", "SET SRC ID", "PROCESS"};
    return Pick(kNames, flag);
}

const char* RotationAngleName(Rotation rotation) {
    // Serves messages that want the angle spelled out: no rotation is "Rotate 0" here and "NONE"
    // in NameOf.
    static constexpr const char* kNames[] = {"Rotate 0", "Rotate 90", "Rotate 180", "Rotate 270"};
    return Pick(kNames, rotation);
}

const char* TimeZoneName(u32 zone) {
    // Zones 0 and 1 have no name but must keep their places, because the named ones start at 2
    // with "BACKPORCH".
    static constexpr const char* kNames[] = {kUnknown, kUnknown, "BACKPORCH", "ACTIVE", "FRONTPORCH"};
    return Pick(kNames, zone);
}

}  // namespace vemo::disp

/*
 * Turns enumerators and port numbers into the text that messages print. Each function has a
 * constant table in the order of its enumerators and reads it through NameAt, so a value past the
 * table's end gives a fallback string and no read outside the table. A change to an enumeration's
 * order needs the same change here.
 */
#include "vpe/hal/types.h"

namespace vemo::vpe {

const char* NameOf(HalSclInputMode input) {
    static constexpr const char* kNames[] = {"ISP", "RDMA", "VIF", "DIP", "ROT", "MAP"};
    return NameAt(kNames, Raw(input));
}

const char* PaddedNameOf(HalSclInputMode input) {
    static constexpr const char* kNames[] = {"ISP", "RDMA ", "VIF ", "DIP ", "ROT ", "MAP "};
    return NameAt(kNames, Raw(input));
}

const char* NameOf(HalSclPixelFormat format) {
    // Ends at Bgra, which is 13, so RotationOnly and Invalid print as UNKNOWN.
    static constexpr const char* kNames[] = {"YUYV", "YVYU", "UYVY", "VYUY", "NV12", "NV21", "420TILE",
                                             "YV12", "422P", "420P", "ARGB", "ABGR", "RGBA", "BGRA"};
    return NameAt(kNames, Raw(format));
}

const char* NameOf(HalSclWdmaType type) {
    static constexpr const char* kNames[] = {"NORMAL", "DUAL", "RING", "IMI", "EMI", "REMI", "LOW"};
    return NameAt(kNames, Raw(type));
}

const char* NameOf(HalSclCompressMode mode) {
    static constexpr const char* kNames[] = {"NONE", "SEG", "LINE", "FRAME", "BUTT"};
    return NameAt(kNames, Raw(mode));
}

const char* NameOf(Rotation rotation) {
    static constexpr const char* kNames[] = {"OFF", "90", "180", "270"};
    return NameAt(kNames, Raw(rotation));
}

const char* NameOf(InputMux mux) {
    static constexpr const char* kNames[] = {"ISP", "HVSP", "PAT_TGEN", "RDMA"};
    // Only the first four multiplexer settings have a name; Dip, which is 4, and those after it
    // print as OTHERS.
    return NameAt(kNames, Raw(mux), "OTHERS");
}

const char* NameOfPort(u32 port) {
    static constexpr const char* kNames[] = {"PORT0", "PORT1", "PORT2",     "PORT3",
                                             "PORT4", "PORT5", "INPUTPORT", "ROTOUT"};
    return NameAt(kNames, port, "PIPELINE");
}

}  // namespace vemo::vpe

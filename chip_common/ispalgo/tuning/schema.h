// The words in which the tuning table's rows give an item's shape and its register field.
#pragma once

#include <vemo/types.h>

namespace vemo::tuning {

inline constexpr u32 kIsoSteps = 16;
inline constexpr u32 kCctSteps = 16;
inline constexpr u32 kShadingLights = 3;

// In a block's record every field starts at an even offset.
template <class Element>
inline constexpr u32 kFieldAlignment = sizeof(Element) < 2 ? 2 : sizeof(Element);

struct Shape {
    enum class Kind : u8 { Marker, Scalar, Array, Grid };

    Kind kind = Kind::Marker;
    u8 flags = 0;  // bits 5 to 7 of the type byte
    u8 rows = 0;
    u16 columns = 0;
};

// The ISP's image-quality banks, by the low byte of their number 0x13xx.
enum class Bank : u8 {
    None = 0x00,
    Decomp = 0x11,
    Obc = 0x12,
    ObcP1 = 0x13,
    Dpc = 0x16,
    SpikeNr = 0x17,
    RgbIr = 0x18,
    Lsc = 0x19,
    Alsc = 0x1D,
    Hdr = 0x1E,
    Gamma16to12 = 0x20,
    WdrLoc = 0x21,
    Wdr = 0x22,
    Demosaic = 0x25,
    Bnr = 0x26,
    Pfc = 0x27,
    Dnr0 = 0x28,
    Dnr1 = 0x29,
    Dnr2 = 0x2A,
    Dnr3 = 0x2B,
    Gnr0 = 0x30,
    Gnr1 = 0x31,
    Yee0 = 0x33,
    Yee1 = 0x34,
    Yee2 = 0x35,
    Ccm = 0x38,
    R2y = 0x39,
    Yee3 = 0x3A,
    Xnr = 0x3D,
    YuvPost = 0x3E,
    Software = 0xFF,
};

// Where an item's first element goes. A mask above 0xFFFF stands for a 32-bit value in two registers.
struct Placement {
    enum class Origin : u8 { NoRegister, Fixed, Chosen, Special };

    Origin origin = Origin::NoRegister;
    Bank bank = Bank::None;
    u8 index = 0;
    u32 mask = 0;

    constexpr bool HasRegister() const { return origin != Origin::NoRegister; }
};

namespace schema {

using enum Bank;

inline constexpr Shape One{Shape::Kind::Scalar, 0, 1, 1};

constexpr Shape Array(u16 columns) {
    return {Shape::Kind::Array, 0, 1, columns};
}
constexpr Shape Grid(u8 rows, u16 columns) {
    return {Shape::Kind::Grid, 0, rows, columns};
}
constexpr Shape PerIso(u16 columns) {
    return Grid(kIsoSteps, columns);
}
constexpr Shape PerCct(u16 columns) {
    return Grid(kCctSteps, columns);
}
constexpr Shape PerLight(u16 columns) {
    return Grid(kShadingLights, columns);
}
constexpr Shape Flagged(Shape shape, u8 flags) {
    shape.flags = flags;
    return shape;
}

constexpr Placement Fixed(Bank bank, u8 index, u32 mask) {
    return {Placement::Origin::Fixed, bank, index, mask};
}
constexpr Placement Chosen(Bank bank, u8 index, u32 mask) {
    return {Placement::Origin::Chosen, bank, index, mask};
}
constexpr Placement Special(Bank bank, u8 index, u32 mask) {
    return {Placement::Origin::Special, bank, index, mask};
}

// Lets a row give a bare `None` or `Software` in place of a field.
constexpr Placement Place(Bank bank) {
    return {.bank = bank};
}
constexpr Placement Place(Placement placement) {
    return placement;
}

}  // namespace schema
}  // namespace vemo::tuning

// The scaler's vocabulary below its exported interface, and the names that messages print for it.
#pragma once

#include <vemo/types.h>

#include <array>

#include "base/math.h"

namespace vemo::vpe {

// Ports 0 to 5 are the outputs.
constexpr u32 kOutputPorts = 6;
// Six ports give (1 << 6) - 1 = 0x3F, one bit for each output.
constexpr u32 kOutputPortsMask = (1u << kOutputPorts) - 1;
constexpr u32 kInputPort = 6;
constexpr u32 kRotationPort = 7;
constexpr u32 kPorts = 8;
// One past the last index, so it must not be used on an array of kPorts entries. NameOfPort prints
// it as PIPELINE.
constexpr u32 kNoPort = 8;

constexpr u32 kPlanes = 3;

enum class HalSclInputMode : u32 { Isp, Rdma, Vif, Dip, Rot, Map, Unsupported };

// The inputs before Map exist on this chip, and each is a type of interrupt.
using SclIsrType = HalSclInputMode;
// Must stay equal to the position of Map in HalSclInputMode, since Exists compares against it and
// arrays with an entry per input take their length from it.
constexpr u32 kIsrTypes = 5;

enum class HalSclPixelFormat : u32 {
    Yuyv,
    Yvyu,
    Uyvy,
    Vyuy,
    Nv12,
    Nv21,
    Tile420,
    Yv12,  // in spite of its name, semi-planar 4:2:2
    Planar422,
    Planar420,
    Argb,
    Abgr,
    Rgba,
    Bgra,
    RotationOnly,
    Invalid,
};

enum class HalSclWdmaType : u32 { Normal, Dual, Ring, Imi, Emi, RingEmi, LowLatency };
enum class HalSclCompressMode : u32 { None, Segment, Line, Frame };
enum class Rotation : u32 { Off, Quarter, Half, ThreeQuarters };
enum class InputMux : u32 { Isp, Hvsp, Pattern, Rdma, Dip, Vif, PatternOnVif, Rot };
enum class Pattern : u32 { None, Static, Dynamic, StaticByScaler, DynamicByScaler };
enum class FilterKind : u32 { Auto, Linear, Polyphase, Custom };

// Bit 0 picks one of the two coefficient tables, and bit 4 one of its two sets.
enum class FilterType : u8 { Reduce = 0, Enlarge = 1, NoTable = 4, ReduceStrongly = 16, EnlargeSharply = 17 };

enum class Direction : u32 { Vertical, Horizontal };
constexpr Direction kDirections[] = {Direction::Vertical, Direction::Horizontal};

// A pair with one value per axis. Brace initialisation takes the vertical value first, in the
// order of the members.
template <typename T>
struct PerDirection {
    T vertical;
    T horizontal;

    constexpr T& operator[](Direction direction) { return direction == Direction::Vertical ? vertical : horizontal; }
    constexpr const T& operator[](Direction direction) const {
        return direction == Direction::Vertical ? vertical : horizontal;
    }
};

struct Size {
    u16 width;
    u16 height;

    constexpr u32 Along(Direction direction) const { return direction == Direction::Vertical ? height : width; }
    bool operator==(const Size&) const = default;
};

struct Crop {
    bool enable;
    u16 x;
    u16 y;
    Size size;

    // Compares the position and size even when both crops are disabled, so two disabled crops with
    // different leftovers count as different.
    bool operator==(const Crop&) const = default;
};

struct FilterSetting {
    FilterKind kind;
    const void* table;

    // Compares the table's address and not its contents: new coefficients written into the same
    // memory look like an unchanged setting.
    bool operator==(const FilterSetting&) const = default;
};

template <typename T, typename... Choices>
constexpr bool IsOneOf(T value, Choices... choices) {
    // A fold over ||, which stops at the first match and is false when there are no choices.
    return ((value == choices) || ...);
}

constexpr bool HasBit(u32 mask, u32 bit) {
    // The shift binds tighter than the &, so this is (mask >> bit) & 1. With mask 0x1040, bit 12
    // gives 0x1 and true, while bit 7 gives 0x20 and false. The bit must be below 32, or the shift
    // is undefined.
    return (mask >> bit & 1) != 0;
}

// False for Map and Unsupported. Check this before an input is used as an index into an array of
// kIsrTypes entries.
constexpr bool Exists(HalSclInputMode input) {
    return Raw(input) < kIsrTypes;
}
constexpr bool IsRealTime(HalSclInputMode input) {
    return IsOneOf(input, HalSclInputMode::Isp, HalSclInputMode::Vif);
}
constexpr bool HasReadDma(HalSclInputMode input) {
    return IsOneOf(input, HalSclInputMode::Rdma, HalSclInputMode::Dip);
}
// Rot counts as reading memory although HasReadDma is false for it, so the two tests are not
// interchangeable.
constexpr bool ReadsMemory(HalSclInputMode input) {
    return HasReadDma(input) || input == HalSclInputMode::Rot;
}

// Relies on the four packed formats being the first enumerators, 0 to 3. A format inserted among
// them would be taken as packed too.
constexpr bool IsPackedYuv(HalSclPixelFormat format) {
    return format <= HalSclPixelFormat::Vyuy;
}
// A range test, so the four RGB formats have to stay next to each other, with Argb first and Bgra
// last.
constexpr bool IsRgb(HalSclPixelFormat format) {
    return format >= HalSclPixelFormat::Argb && format <= HalSclPixelFormat::Bgra;
}
constexpr bool IsPlanar(HalSclPixelFormat format) {
    return IsOneOf(format, HalSclPixelFormat::Planar422, HalSclPixelFormat::Planar420);
}
constexpr bool Is420(HalSclPixelFormat format) {
    using enum HalSclPixelFormat;
    return IsOneOf(format, Nv12, Nv21, Tile420, Planar420);
}
constexpr bool HasCrFirst(HalSclPixelFormat format) {
    using enum HalSclPixelFormat;
    return IsOneOf(format, Yvyu, Vyuy, Nv21);
}
constexpr bool HasChromaFirst(HalSclPixelFormat format) {
    return IsOneOf(format, HalSclPixelFormat::Uyvy, HalSclPixelFormat::Vyuy);
}

constexpr bool FeedsVenc(HalSclWdmaType type) {
    return IsOneOf(type, HalSclWdmaType::Dual, HalSclWdmaType::Ring);
}
constexpr bool IsJpegHandshake(HalSclWdmaType type) {
    using enum HalSclWdmaType;
    return IsOneOf(type, Imi, Emi, RingEmi);
}

template <size_t kCount>
constexpr const char* NameAt(const char* const (&names)[kCount], u32 index, const char* other = "UNKNOWN") {
    return index < kCount ? names[index] : other;
}

const char* NameOf(HalSclInputMode input);
// As the register layer's messages spell it.
const char* PaddedNameOf(HalSclInputMode input);
const char* NameOf(HalSclPixelFormat format);
const char* NameOf(HalSclWdmaType type);
const char* NameOf(HalSclCompressMode mode);
const char* NameOf(Rotation rotation);
const char* NameOf(InputMux mux);
const char* NameOfPort(u32 port);

}  // namespace vemo::vpe

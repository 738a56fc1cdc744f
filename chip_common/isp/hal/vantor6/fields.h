// Shorthands for describing this block's registers, all of which are known by byte offset.
#pragma once

#include <algorithm>

#include "base/registers.h"
#include "isp/line_layout.h"

namespace vemo::isp {

constexpr Reg Offset(u32 bytes) {
    return Reg::AtOffset(bytes);
}

constexpr Bits LowBits(u8 width) {
    return Bits{0, static_cast<u8>(width - 1)};
}

constexpr Bits kCoordinate = LowBits(13);  // a pixel or line number

// The setting for `value`, or for the largest value that the field holds.
constexpr Setting Clamped(Field<> field, u32 value) {
    return field(std::min(value, field.bits.Mask() >> field.bits.low));
}

constexpr u32 kRegisterBits = 16;

// The n-th of a row of like fields that starts with `first` and repeats every `stride` bits, across registers.
template <typename T>
constexpr Field<T> Nth(Field<T> first, u32 stride, u32 n) {
    const u32 position = first.bits.low + n * stride;
    const u8 low = position % kRegisterBits;
    return {first.reg.Next(position / kRegisterBits), Bits{low, static_cast<u8>(low + first.bits.Width() - 1)}};
}

constexpr u32 kNibbles = 4;
constexpr u32 kBytes = 8;

// Such a row, to be moved to or from an array.
struct Row {
    Field<> first;
    u32 stride = kRegisterBits;

    constexpr Field<> operator[](u32 n) const { return Nth(first, stride, n); }
};

template <typename Access, typename T, size_t kCount>
void SetRow(BasicBank<Access> bank, Row row, const T (&values)[kCount]) {
    for (u32 n = 0; n < kCount; ++n) {
        bank.Set(row[n], values[n]);
    }
}

template <typename Access, typename T, size_t kCount>
void SetRowClamped(BasicBank<Access> bank, Row row, const T (&values)[kCount]) {
    for (u32 n = 0; n < kCount; ++n) {
        bank.Set(Clamped(row[n], values[n]));
    }
}

template <typename Access, typename T, size_t kCount>
void GetRow(BasicBank<Access> bank, Row row, T (&values)[kCount]) {
    for (u32 n = 0; n < kCount; ++n) {
        values[n] = static_cast<T>(bank.Get(row[n]));
    }
}

// A pair of registers that holds a bus address in units of kDmaUnitBytes.
struct AddressField {
    Reg reg;
    u8 addressBits = 32;

    constexpr WideField Units() const { return {reg, static_cast<u8>(addressBits - 4)}; }
    constexpr AddressField Next(u32 pairs) const { return {reg.Next(2 * pairs), addressBits}; }
};

template <typename Access>
void SetAddress(BasicBank<Access> bank, AddressField field, BusAddr address) {
    bank.Set(field.Units(), Raw(address) / kDmaUnitBytes);
}

}  // namespace vemo::isp

// Which register bits an item's elements fill, and where a bank lies in a register image.
#pragma once

#include <algorithm>
#include <bit>
#include <optional>

#include "ispalgo/tuning/item_table.h"

namespace vemo::tuning {

inline constexpr u32 kBankRegisters = 128;
inline constexpr u32 kRegisterBits = 16;
inline constexpr u16 kWholeRegister = 0xFFFF;

// The two black-level banks have an image of their own, which the camera core copies for every frame.
struct ImageSlot {
    bool inObcImage;
    u8 slot;
};

constexpr std::optional<ImageSlot> SlotOf(Bank bank) {
    struct Run {
        u8 firstBank;
        u8 lastBank;
        ImageSlot first;
    };
    constexpr Run kRuns[] = {
        {0x02, 0x02, {false, 0}},  {0x11, 0x11, {false, 2}},  {0x12, 0x13, {true, 0}},   {0x16, 0x1E, {false, 3}},
        {0x20, 0x22, {false, 12}}, {0x25, 0x2D, {false, 15}}, {0x30, 0x31, {false, 24}}, {0x33, 0x35, {false, 28}},
        {0x38, 0x3A, {false, 31}}, {0x3D, 0x3D, {false, 26}}, {0x3E, 0x3E, {false, 34}},
    };
    const u8 code = static_cast<u8>(bank);
    for (const Run& run : kRuns) {
        if (code >= run.firstBank && code <= run.lastBank) {
            return ImageSlot{run.first.inObcImage, static_cast<u8>(run.first.slot + code - run.firstBank)};
        }
    }
    return std::nullopt;
}

// The layouts of the items placed by a rule of their own. Each replaces whole registers from the item's first one.
enum class SpecialLayout : u8 {
    None,
    RatioPairs,      // two elements to a register
    AroundGap,       // one element to a register, stepping over some registers on the way
    StaggeredBytes,  // high byte first, beginning in the low byte of the first register
};

struct SpecialField {
    SpecialLayout layout = SpecialLayout::None;
    u8 afterGap = 0;  // for AroundGap: the elements ahead of the registers stepped over,
    u8 gap = 0;       // and how many registers those are
};

constexpr SpecialField SpecialFieldOf(u32 item) {
    switch (item) {
    case IQ_NR3D_PR_RATIO_CONF:
        return {SpecialLayout::RatioPairs};
    case IQ_NR3D_NPF_NODE_DIST:
        return {SpecialLayout::AroundGap, 10, 6};
    case IQ_YEE_MOT_NR_STR:
        return {SpecialLayout::StaggeredBytes};
    case IQ_YEE_LABELN_WEISTR:
        return {SpecialLayout::AroundGap, 6, 1};
    default:
        return {};
    }
}

static_assert(std::ranges::all_of(kItems,
                                  [](const ItemRow& item) {
                                      return (item.placement.origin == Placement::Origin::Special) ==
                                             (SpecialFieldOf(item.id).layout != SpecialLayout::None);
                                  }),
              "every item placed by a rule of its own has a layout");

namespace detail {

// The whole registers that a special layout fills, in one or two runs.
template <class Visit>
constexpr void VisitSpecialFields(const ItemRow& item, Visit visit) {
    const auto run = [&](u32 first, u32 count) {
        for (u32 index = first; index < first + count; ++index) {
            visit(index, kWholeRegister);
        }
    };
    const u32 first = item.placement.index;
    const u32 elements = item.shape.columns;
    const SpecialField special = SpecialFieldOf(item.id);
    switch (special.layout) {
    case SpecialLayout::RatioPairs:
        run(first, (elements + 1) / 2);
        break;
    case SpecialLayout::AroundGap:
        run(first, special.afterGap);
        run(first + special.afterGap + special.gap, elements - special.afterGap);
        break;
    case SpecialLayout::StaggeredBytes:
        run(first, elements / 2 + 1);
        break;
    case SpecialLayout::None:
        break;
    }
}

}  // namespace detail

// The width of a field's mask, which is one run of bits. It is counted without a population count, which the kernel
// does not provide to modules.
constexpr u32 FieldWidth(u32 mask) {
    return std::bit_width(mask) - std::countr_zero(mask);
}

// Elements of at most 8 bits share registers: they follow one another from the mask's lowest bit, and carry on at bit 0
// of the next register when one is full.
constexpr bool SharesRegisters(const ItemRow& item) {
    return item.shape.columns > 1 && FieldWidth(item.placement.mask) <= 8;
}

// Calls visit(register index, mask) once for each register that the item is written to. Elements that do not share
// registers take one each, or two whole ones when the mask is above 0xFFFF.
template <class Visit>
constexpr void VisitFields(const ItemRow& item, Visit visit) {
    const Placement& first = item.placement;
    if (!first.HasRegister()) {
        return;
    }
    if (first.origin == Placement::Origin::Special) {
        detail::VisitSpecialFields(item, visit);
    } else if (SharesRegisters(item)) {
        const u32 width = FieldWidth(first.mask);
        u32 shift = std::countr_zero(first.mask);
        for (u32 index = first.index, left = item.shape.columns; left > 0; ++index, shift = 0) {
            const u32 count = std::min(left, (kRegisterBits - shift) / width);
            visit(index, static_cast<u16>(((1u << (count * width)) - 1) << shift));
            left -= count;
        }
    } else {
        const bool isWide = first.mask > kWholeRegister;
        for (u32 i = 0; i < item.shape.columns * (isWide ? 2u : 1u); ++i) {
            visit(first.index + i, isWide ? kWholeRegister : static_cast<u16>(first.mask));
        }
    }
}

}  // namespace vemo::tuning

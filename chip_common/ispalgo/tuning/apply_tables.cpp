// Makes the apply tables from the tuning table, and checks at compile time that the two fit together.
#include "ispalgo/tuning/apply_tables.h"

#include <algorithm>

#include "ispalgo/tuning/register_fields.h"

namespace vemo::tuning {
namespace {

using Id = ApplyTableId;
constexpr u32 kTableCount = static_cast<u32>(Id::Count);

constexpr RegisterRun kDpcRuns[] = {{83, 88}, {89, 94}, {95, 100}};
constexpr RegisterRun kDmRuns[] = {{7, 26}};
constexpr RegisterRun kLscRuns[] = {{16, 47}, {48, 79}, {80, 111}};
constexpr RegisterRun kAlscRuns[] = {{80, 92}, {96, 108}};
constexpr RegisterRun kHdrRuns[] = {{11, 26}, {48, 63}};
constexpr RegisterRun kDnr0Runs[] = {{49, 59}, {61, 63}, {90, 105}};
constexpr RegisterRun kDnr1Runs[] = {{5, 16}, {26, 37}, {38, 49}, {50, 61}, {62, 73}, {74, 85}, {87, 92}};
constexpr RegisterRun kDnr2Runs[] = {{96, 113}};
constexpr RegisterRun kDnr3Runs[] = {{72, 127}};
constexpr RegisterRun kYee3Runs[] = {{74, 77}, {80, 91}};
constexpr RegisterRun kYee0Runs[] = {{0, 4},   {4, 8},   {12, 16}, {18, 22}, {25, 31},
                                     {32, 38}, {38, 42}, {43, 47}, {50, 56}, {113, 121}};
constexpr RegisterRun kYee1Runs[] = {{1, 8}, {23, 38}, {39, 54}, {62, 77}};
constexpr RegisterRun kYee2Runs[] = {{3, 10}, {48, 55}, {85, 100}, {101, 116}};
constexpr RegisterRun kSiirRuns[] = {{48, 55}, {56, 63}};
constexpr RegisterRun kBnrRuns[] = {{32, 47}};
constexpr RegisterRun kGnr0Runs[] = {{2, 9}, {10, 17}, {24, 31}, {32, 47}, {48, 63}, {64, 75}, {80, 83}, {88, 95}};
constexpr RegisterRun kGnr1Runs[] = {{0, 61}};
constexpr RegisterRun kUvmRuns[] = {{32, 47}};
constexpr RegisterRun kGamma16to12Runs[] = {{1, 15}, {16, 30}, {32, 47}, {48, 78}, {49, 79}};

// The registers of one bank that a block's fields may lie in, and those that are copied whole.
struct Region {
    Id id;
    Block block;
    Bank bank;
    RegisterRun registers;
    std::span<const RegisterRun> runs;
};

constexpr Region kRegions[kTableCount] = {
    {Id::ObcB, Block::Obc, Bank::Obc, {80, 88}, {}},
    {Id::Obc, Block::Obc, Bank::Obc, {0, 8}, {}},
    {Id::Dpc, Block::Dpc, Bank::Dpc, {0, 100}, kDpcRuns},
    {Id::SpikeNr, Block::SpikeNr, Bank::SpikeNr, {32, 72}, {}},
    {Id::Dm, Block::Dm, Bank::Demosaic, {0, 37}, kDmRuns},
    {Id::GammaC2a, Block::GammaC2a, Bank::R2y, {0, 3}, {}},
    {Id::AntiCt, Block::AntiCt, Bank::SpikeNr, {0, 15}, {}},
    {Id::RgbIr, Block::RgbIr, Bank::RgbIr, {0, 25}, {}},
    {Id::Decomp, Block::Decomp, Bank::Decomp, {0, 16}, {}},
    {Id::ObcP1, Block::ObcP1, Bank::ObcP1, {0, 8}, {}},
    {Id::Lsc, Block::Lsc, Bank::Lsc, {0, 111}, kLscRuns},
    {Id::Alsc, Block::Alsc, Bank::Alsc, {64, 108}, kAlscRuns},
    {Id::Hdr, Block::Hdr, Bank::Hdr, {0, 115}, kHdrRuns},
    {Id::Sdc, Block::Sdc, Bank::Dpc, {106, 111}, {}},
    {Id::WdrLoc, Block::WdrLoc, Bank::WdrLoc, {0, 99}, {}},
    {Id::Wdr, Block::WdrLoc, Bank::Wdr, {0, 125}, {}},
    {Id::Dnr0, Block::Nr3d, Bank::Dnr0, {3, 119}, kDnr0Runs},
    {Id::Dnr1, Block::Nr3d, Bank::Dnr1, {0, 112}, kDnr1Runs},
    {Id::Dnr2, Block::Nr3d, Bank::Dnr2, {0, 113}, kDnr2Runs},
    {Id::Dnr3, Block::Nr3d, Bank::Dnr3, {48, 127}, kDnr3Runs},
    {Id::Ccm, Block::Ccm, Bank::Ccm, {0, 16}, {}},
    {Id::Hsv, Block::Hsv, Bank::Ccm, {32, 56}, {}},
    {Id::R2y, Block::R2y, Bank::R2y, {16, 29}, {}},
    {Id::Xnr, Block::Xnr, Bank::Xnr, {0, 28}, {}},
    {Id::Yee3, Block::Yee, Bank::Yee3, {74, 114}, kYee3Runs},
    {Id::Yee0, Block::Yee, Bank::Yee0, {73, 121}, kYee0Runs},
    {Id::Yee1, Block::Yee, Bank::Yee1, {0, 111}, kYee1Runs},
    {Id::Yee2, Block::Yee, Bank::Yee2, {0, 116}, kYee2Runs},
    {Id::Siir, Block::Siir, Bank::Yee3, {0, 63}, kSiirRuns},
    {Id::Pfc, Block::Pfc, Bank::Pfc, {0, 63}, {}},
    {Id::AdjUv, Block::AdjUv, Bank::YuvPost, {32, 58}, {}},
    {Id::Mxnr, Block::Mxnr, Bank::YuvPost, {0, 9}, {}},
    {Id::YuvGamma, Block::YuvGamma, Bank::YuvPost, {64, 78}, {}},
    {Id::Ycuvm10, Block::Ycuvm10, Bank::YuvPost, {96, 102}, {}},
    {Id::ColorTrans, Block::ColorTrans, Bank::YuvPost, {104, 116}, {}},
    {Id::Bnr, Block::Bnr, Bank::Bnr, {0, 47}, kBnrRuns},
    {Id::Gnr0, Block::Gnr, Bank::Gnr0, {0, 95}, kGnr0Runs},
    {Id::Gnr1, Block::Gnr, Bank::Gnr1, {0, 61}, kGnr1Runs},
    {Id::Uvm, Block::Uvm, Bank::Xnr, {27, 47}, kUvmRuns},
    {Id::Gamma16to12, Block::Gamma16to12, Bank::Gamma16to12, {0, 79}, kGamma16to12Runs},
};

struct Field {
    Block block;
    Bank bank;
    u32 index;
    u16 mask;
};

// Visits every field that the register-image writer fills: those of the items, then those the setters derive.
template <class Visit>
consteval void VisitWrittenFields(Visit visit) {
    for (const ItemRow& item : kItems) {
        VisitFields(item, [&](u32 index, u16 mask) { visit(Field{item.block, item.placement.bank, index, mask}); });
    }
    Block block = Block::None;
#define BLOCK(marker, Name) block = Block::Name;
#define DERIVED(bank, index, mask) visit(Field{block, Bank::bank, index, mask});
#include "ispalgo/tuning/table/expand.def"
}

constexpr u32 kFieldCount = []() consteval {
    u32 count = 0;
    VisitWrittenFields([&](const Field&) { ++count; });
    return count;
}
();

constexpr auto kFields = []() consteval {
    std::array<Field, kFieldCount> fields{};
    auto next = fields.begin();
    VisitWrittenFields([&](const Field& field) { *next++ = field; });
    return fields;
}
();

constexpr bool Contains(RegisterRun run, u32 index) {
    return index >= run.firstIndex && index <= run.lastIndex;
}

// The start-up values have no table of their own and travel with the block around them.
constexpr bool Holds(const Region& region, const Field& field) {
    return field.bank == region.bank && (field.block == region.block || field.block == Block::Init) &&
           Contains(region.registers, field.index);
}

constexpr bool NeedsEntry(const Region& region, const Field& field) {
    return Holds(region, field) &&
           std::ranges::none_of(region.runs, [&](RegisterRun run) { return Contains(run, field.index); });
}

template <u32 kTable>
constexpr auto kEntries = []() consteval {
    constexpr auto kIsEntry = [](const Field& field) { return NeedsEntry(kRegions[kTable], field); };
    std::array<IndexEntry, std::ranges::count_if(kFields, kIsEntry)> entries{};
    auto next = entries.begin();
    for (const Field& field : kFields) {
        if (kIsEntry(field)) {
            *next++ = {static_cast<u16>(2 * field.index), field.mask};
        }
    }
    return entries;
}
();

template <u32 kTable>
consteval ApplyTable MakeTable() {
    constexpr Region kRegion = kRegions[kTable];
    static_assert(kRegion.id == Id{kTable});
    constexpr std::optional<ImageSlot> kPlace = SlotOf(kRegion.bank);
    static_assert(kPlace.has_value());
    const auto [inObcImage, slot] = kPlace.value_or(ImageSlot{});
    return {kRegion.bank, inObcImage, slot, kEntries<kTable>, kRegion.runs};
}

template <u32... kTable>
consteval std::array<ApplyTable, kTableCount> MakeTables(std::integer_sequence<u32, kTable...>) {
    return {MakeTable<kTable>()...};
}

constexpr std::array kTables = MakeTables(std::make_integer_sequence<u32, kTableCount>{});

// Whatever a region holds has an entry or lies in a run, so this also shows that every written bit is applied.
consteval bool FieldsLieInTheirRegions() {
    for (const Field& field : kFields) {
        const Region* region = kRegions;
        while (region != std::end(kRegions) && (region->bank != field.bank || !Holds(*region, field))) {
            ++region;
        }
        if (region == std::end(kRegions)) {
            return false;
        }
    }
    return true;
}

consteval bool FieldsAreDisjoint() {
    u16 taken[static_cast<u32>(Bank::YuvPost) + 1][kBankRegisters] = {};
    for (const Field& field : kFields) {
        u16& bits = taken[static_cast<u32>(field.bank)][field.index];
        if (bits & field.mask) {
            return false;
        }
        bits |= field.mask;
    }
    return true;
}

// The writer reads bytes for fields that share a register, words for wide fields, and no words otherwise.
constexpr bool TypeSuitsField(const ItemRow& item) {
    const Placement& placement = item.placement;
    if (!placement.HasRegister() || placement.origin == Placement::Origin::Special) {
        return true;
    }
    return SharesRegisters(item) ? item.width == 1 : (item.width == 4) == (placement.mask > kWholeRegister);
}

static_assert(FieldsLieInTheirRegions());
static_assert(FieldsAreDisjoint());
static_assert(std::ranges::all_of(kItems, TypeSuitsField));

}  // namespace

const ApplyTable& ApplyTableOf(ApplyTableId id) {
    return kTables[static_cast<u32>(id)];
}

}  // namespace vemo::tuning

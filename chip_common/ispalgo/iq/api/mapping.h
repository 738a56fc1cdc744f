// How a user's parameter set and a block's record correspond. One description serves both directions: the conversion,
// and the defaults that show the tuning file's values in the user's units.
#pragma once

#include <algorithm>
#include <type_traits>

#include "ispalgo/iq/api/dispatch.h"

namespace vemo::iq {

// A member of a set that is copied into an item, element by element, as far as both reach.
struct Link {
    Item item;
    u16 offset;
    u8 width;
    u16 elements;
    u8 firstColumn = 0;
    u8 shift = 0;
    u16 minuend = 0;
    bool reversed = false;

    template <class Member>
    static constexpr Link Of(u16 offset, Item item) {
        using Element = std::remove_all_extents_t<Member>;
        return {item, offset, sizeof(Element), sizeof(Member) / sizeof(Element)};
    }

    template <class T>
    constexpr Link With(T Link::*option, T value) const {
        Link link = *this;
        link.*option = value;
        return link;
    }
    constexpr Link AtColumn(u8 column) const { return With(&Link::firstColumn, column); }
    constexpr Link ShiftedLeft(u8 bits) const { return With(&Link::shift, bits); }
    constexpr Link SubtractedFrom(u16 value) const { return With(&Link::minuend, value); }
    constexpr Link Reversed() const { return With(&Link::reversed, true); }
};

// For use where `Set` names the parameter set.
#define LINK(member, item) Link::Of<decltype(Set::member)>(offsetof(Set, member), item)

void CopyToRecord(std::span<const Link> links, const void* set, void* record);

// A member that is linked to several items takes the first one's value.
void CopyToSet(std::span<const Link> links, const void* record, void* set);

// A mapping is a struct derived from this one. It gives kLinks, the enable field as kEnable, and, where copying is not
// all, its own Convert and Recover, which run after the copies.
template <class SetType, class RecordType>
struct Mapping {
    using Set = SetType;
    using Record = RecordType;

    static constexpr std::span<const Link> kLinks{};
    static void Convert(const Set&, Record&) {}
    static void Recover(const Record&, Set&) {}
};

template <class Table, class Record>
void SetAtEveryStep(Table& table, u8 Record::*field, u8 value) {
    for (Record& record : table) {
        record.*field = value;
    }
}

// Converts a structure into every record of a table, and enables the block there.
template <class Map, class Structure, class Table>
void FillSteps(const Structure& structure, Table& table) {
    for (u32 step = 0; step < table.size(); ++step) {
        const typename Map::Set& set = SetOf(structure, step);
        typename Map::Record& record = table[step];
        CopyToRecord(Map::kLinks, &set, &record);
        Map::Convert(set, record);
        record.*Map::kEnable = 1;
    }
}

// What most converters are: the bypass mode of `id` switches the block off, and a disabled structure changes nothing.
template <class Map, class Structure, class Data>
void ConvertSteps(const IqContext& ctx, IqApiBlockId id, const Structure& structure, Data& block) {
    if (ctx.apiStatus.Bypassed(id)) {
        SetAtEveryStep(block.api, Map::kEnable, 0);
    } else if (IsEnabled(structure)) {
        FillSteps<Map>(structure, block.api);
    }
}

// Opens the conversion of a block that `partner` feeds too. While the partner has nothing to say, the table starts
// from the tuning file's again, and the answer is true; otherwise the partner is converted first.
bool ResetOrRunPartner(IqContext& ctx, IqBlockId block, IqApiBlockId partner, Caller caller);

template <class Map>
void RecoverSet(const typename Map::Record& record, typename Map::Set& set) {
    CopyToSet(Map::kLinks, &record, &set);
    Map::Recover(record, set);
}

// The automatic sets come from the tuning steps; the manual one, or the only one, from the start-up record.
template <class Map, class Data, class Structure>
void RecoverSteps(const Data& block, Structure& structure) {
    if constexpr (requires { structure.stAuto; }) {
        for (u32 step = 0; step < kIsoSteps; ++step) {
            RecoverSet<Map>(block.tuning[step], structure.stAuto[step]);
        }
        RecoverSet<Map>(block.current, structure.stManual);
    } else {
        RecoverSet<Map>(block.current, structure);
    }
}

}  // namespace vemo::iq

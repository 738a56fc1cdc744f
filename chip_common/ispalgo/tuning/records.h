// The parameter record of each ISP block: BnrRecord, Nr3dRecord and so on.
//
// A record holds one step's values of the block's items, in id order, each at an even offset and under the item's own
// name: a number, or a std::array of the item's columns. Code that walks a record item by item finds the offsets in
// ItemsOf(Record::kBlock), from item_table.h.
#pragma once

#include <array>
#include <type_traits>

#include "ispalgo/tuning/item_ids.h"
#include "ispalgo/tuning/schema.h"

namespace vemo::tuning {

template <class Element, u32 kColumns>
using RecordField = std::conditional_t<kColumns == 1, Element, std::array<Element, kColumns>>;

template <class Element, u32 kColumns>
struct alignas(kFieldAlignment<Element>) ReservedField {
    Element unused[kColumns];
};

#define BLOCKS_ONLY
#define BLOCK(marker, Name) \
    struct Name##Record {   \
        static constexpr Block kBlock = Block::Name;
#define ITEM(id, name, type, shape, ...) alignas(kFieldAlignment<type>) RecordField<type, schema::shape.columns> name;
#define RESERVED(first, last, type, shape) \
    ReservedField<type, schema::shape.columns> reserved##first[(last) - (first) + 1];
#define END_BLOCK(marker) \
    u16 spare;            \
    }                     \
    ;
#include "ispalgo/tuning/table/expand.def"

// The offsets and strides that the engine's interface fixes.
VEMO_ASSERT_SIZE(InitRecord, 316);
VEMO_ASSERT_OFFSET(InitRecord, IQ_INIT_NR3D_HISTW_LUT, 12);
VEMO_ASSERT_SIZE(CcmRecord, 60);
VEMO_ASSERT_OFFSET(CcmRecord, IQ_CCM_COEFF, 6);
VEMO_ASSERT_OFFSET(CcmRecord, IQ_CCM_SAT_GAIN, 24);
VEMO_ASSERT_OFFSET(CcmRecord, IQ_CCM_CCT_THR, 26);
VEMO_ASSERT_SIZE(HsvRecord, 52);
VEMO_ASSERT_OFFSET(HsvRecord, IQ_HSV_SAT, 26);
VEMO_ASSERT_SIZE(Ycuvm10Record, 14);
VEMO_ASSERT_OFFSET(ItpRecord, IQ_ITP_OBC, 104);
VEMO_ASSERT_OFFSET(ItpRecord, IQ_ITP_CCM, 402);
VEMO_ASSERT_OFFSET(ItpRecord, IQ_ITP_COLORTRANS, 658);

}  // namespace vemo::tuning

/*
 * Loads calibration blobs for OBC, SDC, ALSC and LSC into the engine. Each loader reads a
 * versioned head, checks its counts and the blob's length, and only then writes to the context, so
 * a blob turned down leaves the settings as they were. OBC and the two shading loaders fill the
 * user parameters and run the matching converter, while SDC writes its tuning record directly and
 * requests the block. ALGO_IF_BAD_SIZE means that the blob is too short, ALGO_IF_REFUSED that its
 * contents do not fit.
 */
#include "ispalgo/iq/calibration.h"

#include <platform/os.h>
#include <vemo/algo_if.h>
#include <vemo/calibration.h>

#include <algorithm>

#include "base/memory.h"
#include "ispalgo/iq/api/dispatch.h"
#include "ispalgo/iq/triggers.h"

// Prints the message when the condition holds, and gives the condition.
#define REJECT_IF(condition, format, ...) \
    ((condition) && (CamOsPrintf(format, __func__ __VA_OPT__(, ) __VA_ARGS__), true))

namespace vemo::iq {
namespace {

constexpr u32 kPlanes = 3;

template <class Head>
s32 ReadHead(ByteReader& blob, Head& head, u8 version, const char* caller) {
    // The whole head is read before its version is looked at, so a blob that is too short reports
    // its size, whatever its version.
    if (!blob.Read(head)) {
        return ALGO_IF_BAD_SIZE;
    }
    if (head.header.version != version) {
        CamOsPrintf("[%s] not support version %d", caller, head.header.version);
        return ALGO_IF_REFUSED;
    }
    return ALGO_IF_OK;
}

// Filling the user parameters alone does not reach the block's records, so the loaders call this
// once the whole set is in place.
void Convert(IqContext& ctx, IqApiBlockId id) {
    hal_IQ_API20_SET_ALL(ctx, id);
    ctx.apiStatus.changed[id] = true;
}

// The tables of a shading blob, and which of them serves each light.
class ShadingTables {
public:
    // Takes `count` descriptions and tables from the blob, which is no longer Ok if they are not all there.
    ShadingTables(ByteReader& blob, u32 count, u32 descriptionBytes, u32 tableBytes) {
        // The count must not exceed kShadingLights, the size of both arrays, so callers check it
        // before they construct this.
        blob.Skip(count * descriptionBytes);
        for (u32 t = 0; t < count; ++t) {
            _tables[t] = blob.Take(tableBytes);
            // Table t counts as valid if bit t of its first byte is set: table 2 needs the bit
            // worth 4. The byte is read through a copy, so the stored reader still starts at the
            // flags.
            _valid[t] = (ByteReader(_tables[t]).U8() & (1u << t)) != 0;
        }
    }

    bool AnyValid() const { return std::ranges::find(_valid, true) != _valid.end(); }

    // A light without a table of its own takes the nearest, and the middle light the cooler of two.
    ByteReader For(u32 light) const {
        constexpr u8 kPreference[kShadingLights][kShadingLights] = {{0, 1, 2}, {1, 2, 0}, {2, 1, 0}};
        // At least one table must be valid, or the search would yield the end of the row; callers
        // ask AnyValid() first. With only tables 0 and 2 valid, light 1 tries 1, then takes 2.
        return _tables[*std::ranges::find_if(kPreference[light], [&](u8 t) { return _valid[t]; })];
    }

private:
    std::array<ByteReader, kShadingLights> _tables{};
    std::array<bool, kShadingLights> _valid{};
};

// The reader is taken by reference, so successive calls walk through the red, green and blue
// planes.
void ReadGains(ByteReader& table, std::span<u16> gains) {
    std::ranges::generate(gains, [&] { return table.Le16(); });
}

void ReadSpacings(ByteReader& table, u32 count, std::span<u8> spacings) {
    // All the bytes are consumed even if the destination holds fewer, so that the next array is
    // read from its proper place.
    const std::span<const u8> bytes = table.Bytes(count);
    std::copy_n(bytes.begin(), std::min(bytes.size(), spacings.size()), spacings.begin());
}

u32 SpacingsOf(ShadingGrid grid) {
    return std::max(grid.columns, grid.rows);
}

// The reader is taken by value because one table may serve several lights, and each must read it
// from the start.
void ReadGridTable(ByteReader table, ShadingGrid grid, u32 light, IqAlsc& alsc) {
    CaliAlscTableHead head;
    table.Read(head);
    alsc.colorTemp[light] = head.colorTemp;
    for (auto* gains : {&alsc.gainR[light], &alsc.gainG[light], &alsc.gainB[light]}) {
        // A grid smaller than the full one leaves the end of the array unused, and gains from an
        // earlier, larger grid must not remain there.
        Clear(*gains);
        ReadGains(table, std::span(*gains).first(grid.Cells()));
    }
    // The spacings exist once for all lights, so they come from the table that serves light 0.
    if (light == 0) {
        ReadSpacings(table, SpacingsOf(grid), alsc.spacingX);
        ReadSpacings(table, SpacingsOf(grid), alsc.spacingY);
    }
}

// Both padded packings add 3 bytes per table, and this size has to agree with what ReadRadialTable
// walks through. Were it wrong, the second table would already start at the wrong byte.
u32 RadialTableBytes(const CaliLscHead& head) {
    constexpr u32 kPadding = 3;
    const bool padded = head.packing == CALI_LSC_PAD_AT_END || head.packing == CALI_LSC_PAD_ALIGNED;
    return sizeof(CaliLscTableFlags) + sizeof(CaliLscTableHead) + kPlanes * head.rings * sizeof(u16) +
           (padded ? kPadding : 0);
}

void ReadRadialTable(ByteReader table, const CaliLscHead& layout, u32 light, ApiParameters& api) {
    CaliLscTableFlags flags;
    CaliLscTableHead head;
    table.Read(flags);
    // In the aligned packing, one of the 3 padding bytes lies between the flags and the head. The
    // other two are left unread at the end.
    table.Skip(layout.packing == CALI_LSC_PAD_ALIGNED ? 1 : 0);
    table.Read(head);

    IqLsc& lsc = api.lsc;
    api.alsc.colorTemp[light] = head.colorTemp;
    for (const std::span<u16> gains : {std::span(lsc.gainR[light]), {lsc.gainG[light]}, {lsc.gainB[light]}}) {
        ReadGains(table, gains.first(layout.rings));
        // Rings beyond the calibrated ones repeat the last gain: with 20 rings, entries from 20 on
        // copy entry 19. The count must be at least 1, which the caller has checked.
        std::ranges::fill(gains.subspan(layout.rings), gains[layout.rings - 1]);
    }
    if (light == 0) {
        lsc.centerX = head.centerX;
        lsc.centerY = head.centerY;
        lsc.shift = flags.shift;
    }
}

u32 PackDefect(const CaliSdcDefect& defect) {
    constexpr u32 kCoordinateBits = 13;
    // x takes bits 0 to 12, y bits 13 to 25, and the kind starts at bit 26, so both coordinates
    // must be below 8192. For x 5, y 2 and kind 1 the sum is 5 + 16384 + 67108864 = 67125253.
    return defect.x | u32{defect.y} << kCoordinateBits | u32{defect.kind} << (2 * kCoordinateBits);
}

}  // namespace

s32 pIQ_Cali_OBC_Apply(IqContext& ctx, ByteReader blob) {
    CaliObc record;
    if (const s32 result = ReadHead(blob, record, CALI_OBC_VERSION, __func__); result != ALGO_IF_OK) {
        return result;
    }
    IqObc& obc = ctx.api.obc;
    obc.bEnable = 1;
    obc.enOpType = IQ_OP_AUTO;
    std::ranges::copy(record.levels, obc.stAuto);
    // Manual mode holds a single set, so it gets the first of the automatic levels.
    obc.stManual = record.levels[0];
    Convert(ctx, IQ_API_OBC);
    return ALGO_IF_OK;
}

s32 pIQ_Cali_SDC_Apply(IqContext& ctx, ByteReader blob) {
    CaliSdcHead head;
    if (const s32 result = ReadHead(blob, head, CALI_SDC_VERSION, __func__); result != ALGO_IF_OK) {
        return result;
    }
    bool rejected = REJECT_IF(head.items > CALI_SDC_DEFECTS, "[%s][Error] Table size (%d) is larger than %d !!\n",
                              head.items, CALI_SDC_DEFECTS);
    // Joined with |= instead of ||, so that every failed check prints its message before the blob
    // is refused.
    rejected |= REJECT_IF(head.mode != CALI_SDC_MIXER_MODE, "[%s][Error] Item (%d) is not mixer mode !!\n", head.mode);
    if (rejected) {
        return ALGO_IF_REFUSED;
    }
    blob.Skip(head.items * CALI_SDC_ITEM_BYTES);
    // The defect table always has its full length in the blob. The item count only says how much
    // lies before it.
    ByteReader defects = blob.Take(CALI_SDC_DEFECTS * sizeof(CaliSdcDefect));
    if (!blob.Ok()) {
        return ALGO_IF_BAD_SIZE;
    }

    SdcRecord& sdc = ctx.blocks.sdc.tuning[0];
    sdc.IQ_SDC_EN = 1;
    for (u32& packed : sdc.IQ_SDC_TBL) {
        CaliSdcDefect defect;
        defects.Read(defect);
        packed = PackDefect(defect);
    }
    RequestBlock(ctx, ENU_SDC);
    return ALGO_IF_OK;
}

s32 pIQ_Cali_ALSC_Apply(IqContext& ctx, ByteReader blob) {
    CaliAlscHead head;
    if (const s32 result = ReadHead(blob, head, CALI_SHADING_VERSION, __func__); result != ALGO_IF_OK) {
        return result;
    }
    const ShadingGrid grid{head.columns, head.rows};
    bool rejected = REJECT_IF(head.tables > kShadingLights, "[%s][Error] CCT Numver (%d) is larger than %d !!\n",
                              head.tables, kShadingLights);
    rejected |= REJECT_IF(grid.columns > kFullGrid.columns, "[%s][Error] GridX (%d) is larger than %d !!\n",
                          grid.columns, kFullGrid.columns);
    rejected |= REJECT_IF(grid.rows > kFullGrid.rows, "[%s][Error] GridY (%d) is larger than %d !!\n", grid.rows,
                          kFullGrid.rows);
    // Catches a zero in either dimension, as the product is then 0.
    rejected |= REJECT_IF(grid.Cells() == 0, "[%s][Error] Table size is 0 !!\n");
    rejected |= REJECT_IF(head.tables == 0, "[%s][Error] Total table number is %d !!\n", 0);
    if (rejected) {
        return ALGO_IF_REFUSED;
    }
    // Both spacing arrays are as long as the grid's longer side. A 4 by 3 grid has 3 * 12 * 2 = 72
    // bytes of gains and 2 * 4 = 8 of spacings after the head.
    const u32 tableBytes = sizeof(CaliAlscTableHead) + kPlanes * grid.Cells() * sizeof(u16) + 2 * SpacingsOf(grid);
    const ShadingTables tables(blob, head.tables, CALI_ALSC_DESCRIPTION_BYTES, tableBytes);
    if (!blob.Ok()) {
        return ALGO_IF_BAD_SIZE;
    }
    // Comes after the length check, since the flags mean something only if every table was there
    // to be read.
    if (REJECT_IF(!tables.AnyValid(), "[%s][Error] Total table number is %d !!\n", 0)) {
        return ALGO_IF_REFUSED;
    }

    IqAlsc& alsc = ctx.api.alsc;
    alsc.bEnable = 1;
    alsc.columns = head.columns;
    alsc.rows = head.rows;
    alsc.spacingMode = 0;
    alsc.userSpacing = 0;
    // All three lights are filled even if the blob has fewer tables, because For() finds a
    // substitute.
    for (u32 light = 0; light < kShadingLights; ++light) {
        ReadGridTable(tables.For(light), grid, light, alsc);
    }
    Convert(ctx, IQ_API_ALSC);
    return ALGO_IF_OK;
}

s32 pIQ_Cali_LSC_Apply(IqContext& ctx, ByteReader blob) {
    CaliLscHead head;
    if (const s32 result = ReadHead(blob, head, CALI_SHADING_VERSION, __func__); result != ALGO_IF_OK) {
        return result;
    }
    bool rejected = REJECT_IF(head.tables > kShadingLights, "[%s][Error] CCT Number (%d) is larger than %d !!\n",
                              head.tables, kShadingLights);
    rejected |= REJECT_IF(head.rings == 0, "[%s][Error] Table size is 0 !!\n");
    rejected |= REJECT_IF(head.rings > IQ_LSC_RINGS, "[%s][Error] Table size (%d) is larger than 32!!\n", head.rings);
    rejected |= REJECT_IF(head.tables == 0, "[%s][Error] Total table number is %d !!\n", 0);
    if (rejected) {
        return ALGO_IF_REFUSED;
    }
    // The ring count has been limited by now, and the table size is computed from it.
    const ShadingTables tables(blob, head.tables, CALI_LSC_DESCRIPTION_BYTES, RadialTableBytes(head));
    if (!blob.Ok()) {
        return ALGO_IF_BAD_SIZE;
    }
    if (REJECT_IF(!tables.AnyValid(), "[%s][Error] Total table number is %d !!\n", 0)) {
        return ALGO_IF_REFUSED;
    }

    ctx.api.lsc.bEnable = 1;
    for (u32 light = 0; light < kShadingLights; ++light) {
        ReadRadialTable(tables.For(light), head, light, ctx.api);
    }
    Convert(ctx, IQ_API_LSC);
    Convert(ctx, IQ_API_ALSC);  // it holds the colour temperatures of both
    return ALGO_IF_OK;
}

}  // namespace vemo::iq

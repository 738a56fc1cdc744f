/*
 * Builds the table that tells the rest of the engine how each block slot is triggered, what its
 * steps mean and where its records lie. The layouts are derived from the Blocks struct at compile
 * time, and BlockView turns them into byte addresses. Rows with only a name and a trigger keep
 * StepKind::None and an empty layout, so IsComputed() is false for them, even for EFFECT, which
 * has a gain and colour temperature trigger.
 */
#include "ispalgo/iq/blocks.h"

namespace vemo::iq {
namespace {

// The pointer serves only to deduce the record type and the step count. It is null and is not
// read.
template <class Record, u32 kSteps>
consteval BlockLayout LayoutAt(u32 offset, const BlockData<Record, kSteps>*) {
    // BlockView finds records by multiplying the stride, so there must be no padding between them.
    // With 3 steps there are 7 records: the current one at 0, tuning at 1 to 3 and API at 4 to 6.
    static_assert(sizeof(BlockData<Record, kSteps>) == (1 + 2 * kSteps) * sizeof(Record));
    // Braces refuse narrowing, so a record too large for the u16 stride fails to compile instead
    // of being cut.
    return {Record::kBlock, kSteps, sizeof(Record), offset};
}

// The member's name is needed twice, for its offset and for its type, which a function argument
// could not supply.
#define LAYOUT_OF(member) LayoutAt(offsetof(Blocks, member), static_cast<decltype(Blocks::member)*>(nullptr))

using enum TriggerClass;

}  // namespace

// By IqBlockId.
constexpr std::array<BlockInfo, IQ_BLOCK_SLOTS> kBlockInfo = {{
    {"DECOMP", Iso, StepKind::Fixed, LAYOUT_OF(decomp), IQ_ITP_DECOMP},
    {"BNR", Iso, StepKind::Iso, LAYOUT_OF(bnr), IQ_ITP_BNR},
    {"NR3D", Iso, StepKind::Iso, LAYOUT_OF(nr3d), IQ_ITP_NR3D},
    {"NR3D_P1", OnRequest},
    {"FPN", OnRequest},
    {"FPN_P1", OnRequest},
    {"OBC", Iso, StepKind::Iso, LAYOUT_OF(obc), IQ_ITP_OBC},
    {"OBC_P1", Iso, StepKind::Iso, LAYOUT_OF(obcP1), IQ_ITP_OBC_P1},
    {"GAMA_16to16_ISP", OnRequest},
    {"GAMA_C2C_P1_ISP", OnRequest},
    {"LSC", Cct, StepKind::Light, LAYOUT_OF(lsc), IQ_ITP_LSC},
    {"LSC_P1", OnRequest},
    {"ALSC", Cct, StepKind::Light, LAYOUT_OF(alsc), IQ_ITP_ALSC},
    {"ALSC_P1", OnRequest},
    {"HDR", IsoAndCct, StepKind::Iso, LAYOUT_OF(hdr), IQ_ITP_HDR},
    {"GAMA_16to12", Iso, StepKind::Fixed, LAYOUT_OF(gamma16to12), IQ_ITP_GAMA_16to12},
    {"DPC", Iso, StepKind::Iso, LAYOUT_OF(dpc), IQ_ITP_DPC},
    {"GE", OnRequest},
    {"ANTICT", Iso, StepKind::Iso, LAYOUT_OF(antiCt), IQ_ITP_ANTICT},
    {"RGBIR", Iso, StepKind::Iso, LAYOUT_OF(rgbIr), IQ_ITP_RGBIR},
    {"WDRLOC", Iso, StepKind::Iso, LAYOUT_OF(wdrLoc), IQ_ITP_WDRLOC},
    {"SpikeNR", Iso, StepKind::Iso, LAYOUT_OF(spikeNr), IQ_ITP_SpikeNR},
    {"SDC", Iso, StepKind::Fixed, LAYOUT_OF(sdc), IQ_ITP_SDC},
    {"DM", Iso, StepKind::Iso, LAYOUT_OF(dm), IQ_ITP_DM},
    {"CCM", IsoAndCct, StepKind::Cct, LAYOUT_OF(ccm), IQ_ITP_CCM},
    {"HSV", IsoAndCct, StepKind::Cct, LAYOUT_OF(hsv), IQ_ITP_HSV},
    {"GAMA_C2A_ISP", Iso, StepKind::Iso, LAYOUT_OF(gamma), IQ_ITP_GAMA_C2A_ISP},
    {"R2Y", Iso, StepKind::Fixed, LAYOUT_OF(r2y), IQ_ITP_R2Y},
    {"NLM", OnRequest},
    {"XNR", Iso, StepKind::Iso, LAYOUT_OF(xnr), IQ_ITP_XNR},
    {"YEE", Iso, StepKind::Iso, LAYOUT_OF(yee), IQ_ITP_YEE},
    {"SIIR", Iso, StepKind::Iso, LAYOUT_OF(siir), IQ_ITP_SIIR},
    {"ACLUT", OnRequest},
    {"PFC", IsoAndCct, StepKind::Iso, LAYOUT_OF(pfc), IQ_ITP_PFC},
    {"GNR", Iso, StepKind::Iso, LAYOUT_OF(gnr), IQ_ITP_GNR},
    {"UVM", Iso, StepKind::Iso, LAYOUT_OF(uvm), IQ_ITP_UVM},
    {"WDRGBL", OnRequest},
    {"ADJUV", Iso, StepKind::Iso, LAYOUT_OF(adjUv), IQ_ITP_ADJUV},
    {"MXNR", Iso, StepKind::Iso, LAYOUT_OF(mxnr), IQ_ITP_MXNR},
    {"YUVGAMA", Iso, StepKind::Iso, LAYOUT_OF(yuvGamma), IQ_ITP_YUVGAMA},
    {"YCUVM10", Iso, StepKind::Iso, LAYOUT_OF(ycuvm10), IQ_ITP_YCUVM10},
    {"COLORTRANS", Iso, StepKind::Fixed, LAYOUT_OF(colorTrans), IQ_ITP_COLORTRANS},
    {"ITP", StartUp},
    {"IQINFO", StartUp},
    {"SHOWLUT", StartUp},
    {"INDTBL", StartUp},
    {"TEMPTURE", StartUp},
    {"PARAINTER", StartUp},
    {"EFFECT", IsoAndCct},
    {"BLKMAX", OnRequest},
}};

}  // namespace vemo::iq

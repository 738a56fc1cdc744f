// The input as a sink's extension blocks, and then every question that depends on them.
// Build: COMPONENTS hdmitx RUNS 1500 MAX_LEN 600
#include <fuzzer/FuzzedDataProvider.h>

#include "tests/hdmitx/hdmitx_rig.h"

using namespace vemo;
using namespace vemo::test;
using namespace vemo::test::edid;

namespace {

// Mostly with the right tags and identifiers, so that the parser gets beyond them.
Bytes AnyDataBlock(FuzzedDataProvider& input) {
    const auto kind = input.ConsumeIntegralInRange(0, 4);
    // A CTA-861 block header can state at most 31 bytes, so 28 leave room for a three-byte
    // identifier.
    const Bytes body = input.ConsumeBytes<u8>(input.ConsumeIntegralInRange(0, 28));
    switch (kind) {
    case 0:
        return Hdmi(body);
    case 1:
        return Forum(body);
    case 2:
        return Video(body);
    case 3:
        return Extended(input.ConsumeIntegralInRange(0, 15), body);
    default:
        // The bare body has no header put in front, so its first byte will be read as one and may
        // claim any length.
        return body;
    }
}

Bytes AnyExtension(FuzzedDataProvider& input) {
    Bytes dataBlocks;
    for (int count = input.ConsumeIntegralInRange(0, 8); count > 0; --count) {
        dataBlocks = dataBlocks + AnyDataBlock(input);
    }
    Bytes block = Extension(dataBlocks, input.ConsumeIntegral<u8>());
    if (input.ConsumeBool()) {
        // Done after the block is complete, so it can hit the header, a length or the checksum in
        // the last byte.
        block[input.ConsumeIntegralInRange<size_t>(0, kBlockBytes - 1)] = input.ConsumeIntegral<u8>();
    }
    return block;
}

void AskEverything(HdmitxColor color, HdmitxDepth depth, u32 room) {
    u32 answer = 0;
    // The end is included, to ask about one timing past the last as well.
    for (HdmitxDrvTiming timing = 0; timing <= HDMITX_TIMING_COUNT; ++timing) {
        KApi_HDMITx_CheckLegalTiming(HDMITX_MODE_HDMI, timing, HDMITX_COLOR_RGB, color, depth);
        KApi_HDMITx_GetColorFormatFromEDID(timing, &answer);
        KApi_HDMITx_GetRx3DStructureFromEDID(timing, &answer);
        KApi_HDMITx_CheckEDIDQuantizationRange(timing, color);
    }
    // Exactly as large as the room that is stated, so a memory checker can see a write beyond it.
    Bytes output(room);
    KApi_HDMITx_GetVICListFromEDID(output.data(), room);
    for (u8 tag = 0; tag < 16; ++tag) {
        KApi_HDMITx_GetEdidDataBlocks(tag, 0, output.data(), room, &answer);
        // Here the tag goes in as the extended tag, next to the same number as a plain tag above.
        KApi_HDMITx_GetEdidDataBlocks(HDMITX_TAG_EXTENDED, tag, output.data(), room, &answer);
        KApi_HDMITx_GetDataBlockLengthFromEDID(output.data(), tag);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const u8* data, size_t size) {
    FuzzedDataProvider input(data, size);
    const auto color = input.ConsumeIntegralInRange<u32>(0, 4);
    const auto depth = input.ConsumeIntegralInRange<u32>(0, 8);
    const auto room = input.ConsumeIntegralInRange<u32>(1, 40);
    const bool verbose = input.ConsumeBool();
    const auto extensions = input.ConsumeIntegralInRange<u8>(1, 5);
    // The base block announces as many extensions as the loop appends.
    Bytes sinkEdid = BaseBlock(extensions);
    for (u8 count = 0; count < extensions; ++count) {
        sinkEdid = sinkEdid + AnyExtension(input);
    }

    Board board;
    board.Load();
    // Set before the bring-up, so that the messages printed while the EDID is read are exercised
    // too.
    KApi_HDMITx_SetDbgLevel(verbose ? HDMITX_DEBUG_DRIVER | HDMITX_DEBUG_EDID : 0);
    BringUpHdmi(board, HdmiAttributes(), sinkEdid);
    AskEverything(color, depth, room);
    return 0;
}

/*
 * Reads the sink's EDID and settles the output mode and colour from it. KDrv_HDMITx_EdidChecking
 * first falls back to DVI and RGB, then reads block 0, passes the extensions to the CTA parser and
 * lets forced settings have the last word. The flag bCheckEDID guards the whole: it is cleared
 * only after a block 0 with a good header, so a failed attempt is repeated on the next call.
 */
#include "hdmitx/drv/edid.h"

#include <algorithm>

#include "base/memory.h"
#include "base/page_writer.h"
#include "hdmitx/debug.h"
#include "hdmitx/drv/output.h"
#include "hdmitx/os.h"

#define HDMITX_EDID_LOG(...) \
    VEMO_LOG_IF(gDriverDebug.Has(HDMITX_DEBUG_EDID) && gDriverDebug.Has(HDMITX_DEBUG_DRIVER), __VA_ARGS__)

namespace vemo::hdmitx {
namespace {

constexpr u8 HDMITX_EdidHeaderTbl[] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
constexpr u32 kManufacturerOffset = 8;
constexpr u32 kExtensionCountOffset = 126;
constexpr u32 kMostExtensions = 4;

constexpr u32 kReadTries = 3;
constexpr u32 kReadPauseMs = 100;

constexpr const char* kColorNames[] = {"RGB444", "YUV422", "YUV444", "YUV420"};

// Leaves zeros when it fails.
bool ReadBlock(u32 number, EdidBlock& block) {
    // The pause comes before each retry and not after the last one, so a dead block costs two
    // pauses, 200 ms of sleep.
    for (u32 attempt = 0; attempt < kReadTries; ++attempt) {
        if (attempt != 0) {
            DrvHdmitxOsMsSleep(kReadPauseMs);
        }
        if (Vemo_HDMITx_EdidReadBlock(number, block)) {
            return true;
        }
    }
    block = {};
    return false;
}

void DumpBlock(const EdidBlock& block) {
    if (gDriverDebug.Has(HDMITX_DEBUG_EDID)) {
        DumpBytes(block);
    }
}

std::array<u8, 3> ManufacturerOf(const EdidBlock& block) {
    const u32 id = block[kManufacturerOffset] << 8 | block[kManufacturerOffset + 1];
    // Three five-bit letters, where 1 stands for A. The bytes 0x04 0x43 give 0x0443, which splits
    // into 1, 2, 3 for ABC; the numbers are kept as they are, not turned into ASCII.
    const auto letter = [id](Bits bits) { return static_cast<u8>(bits.Get(id)); };
    return {letter({10, 14}), letter({5, 9}), letter({0, 4})};
}

bool ReadBaseBlock(SinkRecord& sink, Caller caller = {}) {
    EdidBlock block;
    // There is no return here because ReadBlock leaves zeros, which the header test below turns
    // down.
    if (!ReadBlock(0, block)) {
        HDMITX_LOG("[HDMITx] %s %d, Check EDID fail!!\n", caller.function, caller.line);
    }
    HDMITX_EDID_LOG("%s %d::block 0 ==>\n", caller.function, caller.line);
    DumpBlock(block);

    if (!std::ranges::equal(std::span(block).first(sizeof HDMITX_EdidHeaderTbl), HDMITX_EdidHeaderTbl)) {
        CamOsPrintf("%s::invalid EDID header!!\n", caller.function);
        return false;
    }
    sink.au8EdidBlock0 = block;
    sink.au8MfrName = ManufacturerOf(block);
    return true;
}

void ReadExtensions(HdmitxDrvState& tx, Caller caller = {}) {
    const u32 announced = tx.sink.au8EdidBlock0[kExtensionCountOffset];
    HDMITX_EDID_LOG("%s::Extension Block Number = %d\r\n", caller.function, announced);
    if (announced > kMostExtensions) {
        HDMITX_EDID_LOG("%s::Number of Extension Block > 4!!\n", caller.function);
    }

    // With no extension announced the loop does not run, and the sink stays a DVI one. An
    // unreadable block is skipped without giving up those after it.
    for (u32 number = 1; number <= std::min(announced, kMostExtensions); ++number) {
        EdidBlock block;
        if (!ReadBlock(number, block)) {
            HDMITX_LOG("[HDMITx]%s %d, Check EDID fail--2!!\n", caller.function, caller.line);
            HDMITX_LOG("%s::Access EDID fail @ Block 0x%02X!!\n", caller.function, number);
            continue;
        }
        HDMITX_EDID_LOG("%s::Block #%d\r\n", caller.function, number);
        DumpBlock(block);
        if (number == 1) {
            tx.sink.au8EdidBlock1 = block;
        }
        // The answer is not needed: what was parsed before a fault stays in the record.
        _KDrv_HDMITx_ParseCEAExtEdid(tx, block);
    }
}

void OverrideWithForced(HdmitxDrvState& tx, Caller caller = {}) {
    if (tx.bForceOutputColor) {
        tx.enOutColor = tx.enForceOutColor;
        HDMITX_LOG("%s %d::ForceOututColor: %s!!\n", caller.function, caller.line, NameOf(tx.enOutColor, kColorNames));
    }
    if (tx.bForceOutputMode) {
        TakeForcedMode(tx);
        HDMITX_LOG("%s %d::ForceOututMode: %s!!\n", caller.function, caller.line,
                   IsHdmi(tx.enOutputMode) ? "HDMI" : "DVI");
    }
}

}  // namespace

constinit bool bCheckEDID = true;

// Not inlined, so that its text stays out of the parsers' frames.
[[gnu::noinline]] void DumpBytes(std::span<const u8> bytes) {
    constexpr size_t kBytesPerLine = 16;
    // Six characters for each byte and one newline make 97 a line; a 128-byte block takes 8 lines,
    // and the terminator brings the buffer to 777.
    constexpr size_t kLineLength = kBytesPerLine * (sizeof "0x00, " - 1) + 1;
    if (!gDriverDebug.Has(HDMITX_DEBUG_DRIVER)) {
        return;
    }
    std::array<char, HDMITX_EDID_BLOCK_BYTES / kBytesPerLine * kLineLength + 1> text;
    PageWriter page(text);
    for (size_t index = 0; index < bytes.size(); ++index) {
        page.Printf("0x%02X, %s", bytes[index], (index + 1) % kBytesPerLine == 0 ? "\n" : "");
    }
    CamOsPrintf("%s\n", text.data());
}

void _KDrv_HDMITX_InitEdidField(HdmitxDrvState& tx) {
    Clear(tx.sink);
}

bool KDrv_HDMITx_EdidChecking(HdmitxDrvState& tx) {
    if (!bCheckEDID) {
        return true;
    }
    // A sink is a DVI one until an extension says otherwise.
    _KDrv_HDMITX_InitEdidField(tx);
    tx.enOutColor = HDMITX_COLOR_RGB;
    // The parser can only set this bit, so a DVI sink plugged in after an HDMI one would inherit
    // it if it were not cleared here.
    tx.enOutputMode &= ~HDMITX_MODE_HDMI;

    if (!ReadBaseBlock(tx.sink)) {
        return false;
    }
    ReadExtensions(tx);
    OverrideWithForced(tx);

    tx.bEdidRdy = true;
    bCheckEDID = false;
    // Has to follow the extensions, since the HDMI Forum block in them is what sets bScdcPresent.
    Vemo_HDMITx_SetSCDCCapability(tx.sink.bScdcPresent);
    return true;
}

}  // namespace vemo::hdmitx

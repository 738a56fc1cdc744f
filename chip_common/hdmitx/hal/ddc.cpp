/*
 * Reads and writes the sink's EDID and SCDC registers, choosing between the software master and
 * the platform's I2C adapter by the board wiring, which is looked up at each transfer. StartDdc
 * has to prepare the chosen bus before anything else here is used. In software a transfer is
 * opened by addressing the device and selecting a register, may be retried up to that point, and
 * ends with a stop on every path. EDID blocks past the first two need a segment write ahead of the
 * read.
 */
#include "hdmitx/hal/ddc.h"

#include <algorithm>

#include "base/registers.h"
#include "base/time.h"
#include "hdmitx/debug.h"
#include "hdmitx/hal/software_i2c.h"
#include "hdmitx/os.h"

namespace vemo::hdmitx {
namespace {

constexpr u8 kSegmentAddress = 0x60;
constexpr u8 kEdidAddress = 0xA0;
constexpr u8 kScdcAddress = 0xA8;

// The register offset is one byte, so it reaches 256 bytes, or two EDID blocks of 128.
constexpr u32 kBlocksPerSegment = 2;
constexpr u32 kTransferTries = 3;

constexpr u8 kScdcTmdsConfig = 0x20;
constexpr Bits kScrambling = Bit(0);
constexpr Bits kClockRatio40 = Bit(1);

constinit bool gSinkHasScdc = false;

bool InSoftware() {
    return BoardWiring().gbSwI2cEn;
}

// Leaves the transfer open on success and on failure. The caller goes on with data or a repeated
// start, and owes the stop.
bool SelectRegister(u8 address, u8 reg) {
    if (!AddressDevice(address, Direction::Write)) {
        return false;
    }
    if (SendByte(reg) != Ack::Given) {
        HDMITX_DDC_LOG("i2cBurstReadBytes()::No ACK\n");
        return false;
    }
    return true;
}

bool ReadInSoftware(u8 address, u8 reg, std::span<u8> bytes) {
    const ScopeExit stop(SendStop);
    // The read address follows without a stop, as a repeated start, so the sink keeps the selected
    // register. A retry selects the register again from the beginning. AddressDevice makes three
    // attempts of its own, so a silent sink sees up to nine starts.
    const auto open = [&] { return SelectRegister(address, reg) && AddressDevice(address, Direction::Read); };
    if (!Retry(kTransferTries, open, [] {})) {
        return false;
    }
    for (u8& byte : bytes) {
        // Withholding the last acknowledge tells the sink to let go of SDA; otherwise it could
        // hold the line low for another byte and block the stop.
        byte = ReceiveByte(&byte != &bytes.back() ? Ack::Given : Ack::Withheld);
    }
    return true;
}

bool WriteInSoftware(u8 address, u8 reg, std::span<const u8> bytes) {
    const ScopeExit stop(SendStop);
    const auto open = [&] { return SelectRegister(address, reg); };
    // Data bytes are not retried. The first one refused ends the write, and those before it have
    // already reached the sink.
    return Retry(kTransferTries, open, [] {}) &&
           std::ranges::all_of(bytes, [](u8 byte) { return SendByte(byte) == Ack::Given; });
}

bool Reported(bool done, u8 address, size_t length, Caller caller = {}) {
    VEMO_LOG_IF(!done, "%s %d, SlaveId:%x, Len:%zu Fail\n", caller.function, caller.line, address, length);
    return done;
}

// No stop follows, for the sink goes back to segment 0 at every stop.
bool _Vemo_HDMITx_EdidSetSegment(u8 segment) {
    if (!InSoftware()) {
        // The segment goes in the register's place with no data behind it, since the segment
        // pointer takes a single byte.
        const bool done = DrvHdmitxOsSetI2cWriteBytes(kSegmentAddress, segment, nullptr, 0, /*stop=*/false);
        VEMO_TRACE_IF(!done, "EdidSetSegment Fail\n");
        return done;
    }
    const bool addressed = AddressDevice(kSegmentAddress, Direction::Write);
    VEMO_TRACE_IF(!addressed, "Start Fail\n");
    const bool taken = SendByte(segment) == Ack::Given;
    VEMO_TRACE_IF(!taken, "SendByte Fail\n");
    return addressed && taken;
}

}  // namespace

bool StartDdc() {
    if (InSoftware()) {
        HDMITX_LOG("%s %d, SW I2c\n", __func__, __LINE__);
        StartSoftwareI2c();
        return true;
    }
    HDMITX_LOG("%s %d, HW I2c\n", __func__, __LINE__);
    const bool bound = DrvHdmitxOsSetI2cAdapter(DrvHdmitxOsGetI2cId());
    VEMO_TRACE_IF(!bound, "I2C Adapter fail\n");
    return bound;
}

bool ReadOverDdc(u8 address, u8 reg, std::span<u8> bytes) {
    if (InSoftware()) {
        return ReadInSoftware(address, reg, bytes);
    }
    return Reported(DrvHdmitxOsSetI2cReadBytes(address, reg, bytes.data(), bytes.size()), address, bytes.size());
}

bool WriteOverDdc(u8 address, u8 reg, std::span<const u8> bytes) {
    if (InSoftware()) {
        return WriteInSoftware(address, reg, bytes);
    }
    const bool done = DrvHdmitxOsSetI2cWriteBytes(address, reg, bytes.data(), bytes.size(), /*stop=*/true);
    return Reported(done, address, bytes.size());
}

// Block 3 is segment 1, offset 128. Blocks 0 and 1 skip the segment write, so they can also be
// read from a sink that has no segment pointer. The segment write and the read must stay adjacent,
// because a stop in between would select segment 0 again.
bool Vemo_HDMITx_EdidReadBlock(u32 number, EdidBlock& block) {
    const u32 segment = number / kBlocksPerSegment;
    if (segment != 0 && !_Vemo_HDMITx_EdidSetSegment(segment)) {
        return false;
    }
    return ReadOverDdc(kEdidAddress, number % kBlocksPerSegment * block.size(), block);
}

void Vemo_HDMITx_SetSCDCCapability(bool present) {
    gSinkHasScdc = present;
}

// Both settings share one register and are written together, so the caller must pass both each
// time: ratio and scrambling give 0x03, the ratio alone 0x02.
bool Vemo_HDMITx_SCDCSetTmdsConfig(bool clockRatio40, bool scramble) {
    const u8 config = kClockRatio40.Put(clockRatio40) | kScrambling.Put(scramble);
    return WriteOverDdc(kScdcAddress, kScdcTmdsConfig, {&config, 1});
}

bool Vemo_HDMITx_SCDCAccessField(u8 offset, bool read, std::span<u8> bytes) {
    return read ? ReadOverDdc(kScdcAddress, offset, bytes) : WriteOverDdc(kScdcAddress, offset, bytes);
}

}  // namespace vemo::hdmitx

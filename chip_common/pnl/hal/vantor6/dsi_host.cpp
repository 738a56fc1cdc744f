/*
 * Turns a panel's initialisation bytes into DSI packets and sends them through the host
 * controller, whose reset, mode, lane enables and test pattern are also set here. Short and long
 * packets share one path: the words go into the queue, the done bit is cleared, then SendQueued
 * sets the word count, raises the run bit and polls the status. Since the same run bit starts the
 * video stream, a send leaves it high. All state is in the registers, so packets must be sent one
 * at a time. A send that times out is logged, and its caller is not told.
 */
#include "pnl/hal/vantor6/dsi_host.h"

#include <optional>

#include "base/byte_reader.h"
#include "base/math.h"
#include "pnl/hal/log.h"

namespace vemo::pnl {
namespace {

constexpr HostField kRun{0x000, Bit(0)};
constexpr HostField kStatus{0x00C};
// Shares its register with kStatus, so one read serves both the test and the logged status.
constexpr HostField kCommandDone{0x00C, Bit(1)};
constexpr HostField kReset{0x010};
constexpr HostField kControlMode{0x014, Bits{0, 1}};
constexpr HostField kLaneEnables{0x018, Bits{2, 5}};
constexpr HostField kQueuedWords{0x060, kLowByte};
constexpr HostField kResponse{0x074};
constexpr HostField kClockLaneHighSpeed{0x104, Bit(0)};
constexpr HostField kPatternColour{0x178, Bits{0, 15}};
constexpr HostField kPatternEnable{0x17C, Bit(6)};
constexpr HostField kQueue{0x200};

constexpr u32 kResetHostAndPhy = 5;
constexpr u32 kMostLanes = 4;
constexpr u32 kMostPolls = 255;

// The queue's first word. A short packet has its two bytes where a long one has its length.
constexpr u32 kLongPacket = 0x02;
constexpr u32 kAwaitResponse = 0x04;
constexpr Bits kDataType{8, 15};
constexpr Bits kFirstByte{16, 23};
constexpr Bits kSecondByte{24, 31};

// The standard's data types, for a command with no parameter, with one, and with more.
struct WriteTypes {
    u8 bare;
    u8 withParameter;
    u8 longWrite;
};
constexpr WriteTypes kDcsWrites{0x05, 0x15, 0x39};
constexpr WriteTypes kGenericWrites{0x03, 0x13, 0x29};
constexpr u8 kSetMaximumReturnSize = 0x37;
constexpr u8 kDcsRead = 0x06;

// In an initialisation table, both bytes of an entry are one of these.
constexpr u8 kWaitMark = 0xFE;
constexpr u8 kEndMark = 0xFF;

// Answers the polls that it took, or nothing when the host never reported it sent.
std::optional<u32> SendQueued(u32 words, u32& lastStatus) {
    kQueuedWords.Set(words);
    // The run bit may still be high from an earlier send, so this lowers it first; without that
    // there would be no rising edge.
    HalPnlEnableMipiDsiClk();
    std::optional<u32> pollsUsed;
    // At least one poll is made, so lastStatus is set even when the answer is nothing.
    for (u32 poll = 1; poll <= kMostPolls && !pollsUsed; ++poll) {
        CamOsUsSleep(1);
        lastStatus = kStatus.Get();
        if (kCommandDone.bits.Get(lastStatus) != 0) {
            pollsUsed = poll;
        }
    }
    kCommandDone.Set(false);
    return pollsUsed;
}

void SendShort(u32 header) {
    PNL_TRACE(kTracePackets, "%s %d: stT0 = %08x\n", header);
    // A done bit left over from before would end the first poll at once.
    kCommandDone.Set(false);
    kQueue.Set(header);
    if (u32 status; !SendQueued(1, status)) {
        PNL_ERROR("%s %d: CMD Done Time Out, DsiIntSta=%x\n", status);
    }
}

void HalPnlSetMipiDsiShortPacket(WriteTypes types, u8 command, std::span<const u8> parameters) {
    // Command 0x11 alone as DCS gives 0x00110500; command 0x3A with parameter 0x55 gives
    // 0x553A1500.
    SendShort(kFirstByte.Put(command) |
              (parameters.empty() ? kDataType.Put(types.bare)
                                  : kDataType.Put(types.withParameter) | kSecondByte.Put(parameters[0])));
}

void HalPnlSetMipiDsiLongPacket(WriteTypes types, u8 command, std::span<const u8> parameters) {
    constexpr u32 kBytesPerWord = 4;
    const u32 count = 1 + static_cast<u32>(parameters.size());
    const u32 payloadWords = DivRoundUp(count, kBytesPerWord);
    // The length counts the command too. DCS command 0x2A with parameters 00 00 01 DF has count 5,
    // so the header is 0x00053902 and the payload 0x0100002A, 0x000000DF: three queued words, with
    // the unused top bytes left zero.
    kQueue.Set(kLongPacket | kDataType.Put(types.longWrite) | kFirstByte.Put(count));
    for (u32 word = 0; word < payloadWords; ++word) {
        u32 value = 0;
        for (u32 at = word * kBytesPerWord; at < std::min(count, (word + 1) * kBytesPerWord); ++at) {
            value |= u32{at == 0 ? command : parameters[at - 1]} << at % kBytesPerWord * 8;
        }
        kQueue.Next(1 + word).Set(value);
    }
    kCommandDone.Set(false);
    u32 status;
    if (const std::optional<u32> polls = SendQueued(1 + payloadWords, status)) {
        PNL_TRACE(kTracePackets, "%s %d, CMD(%x), Cnt:%d, TimeOut:%u\n", command, count, *polls);
    } else {
        PNL_ERROR("%s %d: CMD(%x),Cnt:%d Done Time Out, DsiIntSta=%x\n", command, count, status);
    }
}

}  // namespace

void HalPnlResetMipiDsi() {
    kReset.Set(kResetHostAndPhy);
    kReset.Set(0);
}

void HalPnlEnableMipiDsiClk() {
    kRun.Set(false);
    kRun.Set(true);
}

void HalPnlDisableMipiDsiClk() {
    kRun.Set(false);
}

const char* ControlModeName(u32 mode) {
    static constexpr const char* kNames[] = {"CMD_MODE", "SYNC_PULSE", "SYNC_EVENT", "BURST_MODE"};
    return NameOf(kNames, mode);
}

void HalPnlSetMipiDsiCtrlMode(u32 mode) {
    HalPnlResetMipiDsi();
    PNL_TRACE(kTraceHal, "%s %d: Ctrl=%s\n", ControlModeName(mode));
    // A mode beyond the last one leaves the field alone, though the host has been reset by then.
    if (mode <= VEMO_PNL_DSI_BURST_MODE) {
        kControlMode.Set(mode);
    }
}

void HalPnlSetMipiDsiLaneNum(u32 lanes) {
    if (lanes <= kMostLanes) {
        // Two lanes give 0b11, four give 0b1111 and none clears all the enables.
        kLaneEnables.Set((1u << lanes) - 1);
    }
}

void HalPnlSetMpiDsiClkHsMode(bool on) {
    if (HalPnlGetMipiDsiClkHsMode() != on) {
        kClockLaneHighSpeed.Set(on);
    }
}

bool HalPnlGetMipiDsiClkHsMode() {
    return kClockLaneHighSpeed.Get() != 0;
}

void HalPnlSetMipiDsiPatGen() {
    kPatternEnable.Set(true);
    kPatternColour.Set(0xFFFF);
}

u32 HalPnlGetMipiDsiReg(u32 address) {
    return CamBusRead32(CpuAddress(address));
}

// Each entry is a command, a count and its parameters. The bytes 11 00 00, FE FE 78, 29 00 00, FF
// FF send 0x11, sleep 120 ms, send 0x29 and stop. A table cut short ends the walk at the
// incomplete entry. Types other than generic are sent as DCS.
void __HalPnlIfSetMipiDsiPacket(u32 packetType, std::span<const u8> table) {
    const WriteTypes types = packetType == VEMO_PNL_DSI_GENERIC ? kGenericWrites : kDcsWrites;
    for (ByteReader reader(table); !reader.AtEnd();) {
        const u8 command = reader.U8();
        const u8 count = reader.U8();
        const bool isWait = command == kWaitMark && count == kWaitMark;
        const std::span<const u8> parameters = reader.Bytes(isWait ? 1 : count);
        if (!reader.Ok() || (command == kEndMark && count == kEndMark)) {
            return;
        }
        if (isWait) {
            CamOsMsSleep(parameters[0]);
        } else if (count <= 1) {
            HalPnlSetMipiDsiShortPacket(types, command, parameters);
            // A short entry takes three bytes whatever its count, so without a parameter there is
            // a filler byte to pass over.
            reader.Skip(1 - count);
        } else if (count != kEndMark) {  // with the command, that many would not fit the length byte
            HalPnlSetMipiDsiLongPacket(types, command, parameters);
        }
    }
}

std::array<u32, 4> HalPnlGetMipiDsiShortPacket(u8 size, u8 command) {
    // The size has to reach the panel before the read that it limits.
    SendShort(kDataType.Put(kSetMaximumReturnSize) | kFirstByte.Put(size));
    SendShort(kAwaitResponse | kDataType.Put(kDcsRead) | kFirstByte.Put(command));
    std::array<u32, 4> response;
    for (u32 word = 0; word < response.size(); ++word) {
        // The words are read even if the send timed out, so they may then not belong to this
        // command.
        response[word] = kResponse.Next(word).Get();
    }
    if (_gu32PnlDbgLevel.Has(kTraceHal)) {
        CamOsPrintf("DCS Short Read response Id: %x\n", kLowByte.Get(response[0]));
        CamOsHexdump(response.data(), sizeof response);
    }
    return response;
}

}  // namespace vemo::pnl

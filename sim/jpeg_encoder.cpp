/*
 * Models the encoder as hooks on its registers: writes change state, and reads of position,
 * pointer and status are worked out on demand. A job write arms it, and the next start out of
 * reset makes Start read the picture and code the whole scan at once. Only the timing is then
 * simulated: after the time due for the macroblocks, Drain copies as much as the output buffer
 * holds. If bytes remain it raises "buffer full" and waits for the take bit; otherwise Finish
 * writes the dump and signals the end. Memory, clocks, interrupts and virtual time are reached
 * through the shared chip.
 */
#include "sim/jpeg_encoder.h"

#include <cstring>
#include <utility>

namespace vemo::sim {
namespace {

constexpr u32 kLine = 166;
constexpr u16 kTriggerWire = 0x0020;
constexpr Time kInterruptDelay = 2us;

enum Register : u32 {
    kControl = 0x00,
    kWidth = 0x01,
    kHeight = 0x02,
    kCoder = 0x03,
    kLuma = 0x06,
    kChroma = 0x0A,
    kRing = 0x11,
    kRingLuma = 0x12,
    kRingChroma = 0x14,
    kRingRowsToWrap = 0x19,
    kRingLastRow = 0x1A,
    kClear = 0x1D,
    kStatus = 0x1E,
    kForce = 0x20,
    kMask = 0x26,
    kColumn = 0x35,
    kRow = 0x36,
    kRestart = 0x37,
    kOutputControl = 0x3B,
    kPortAddress = 0x3C,
    kPortWrite = 0x3E,
    kLastBytes = 0x42,
    kPointer = 0x44,
    kTableStart = 0x48,
    kTableCommand = 0x49,
    kTableIn = 0x4A,
    kTableOut = 0x4B,
    kDump = 0x52,
    kStrideLow = 0x5E,
    kSource = 0x5F,
    kStrideHigh = 0x62,
    kPadding = 0x63,
    kUnit = 0x7C,
    kJob = 0x7F,
};

constexpr u32 kStartBit = 0, kOutOfResetBit = 1, kPacked422Bit = 3;
constexpr u32 kCoderEnableBit = 0, kTablesInUseBit = 6;
constexpr u32 kJobPendingBit = 8;
constexpr u32 kMemoryUnitLow = 5, kMemoryUnitHigh = 6;
constexpr u32 kRingModeLow = 0, kRingModeHigh = 1;
constexpr u32 kRingRowHigh = 10;
constexpr u32 kFromImiBit = 14, kCrFirstBit = 15;
constexpr u32 kPadColumnsLow = 8, kPadColumnsHigh = 11, kPadLinesLow = 12, kPadLinesHigh = 15;

// The input planes' addresses count units of 256 bytes, and their strides units of 16 pixels. A stride's low byte
// and its two high bits start at the same bit of their registers.
constexpr u32 kInputAddressShift = 8;
constexpr u32 kStrideUnit = 16;
constexpr u32 kLumaStrideBit = 0, kChromaStrideBit = 8;

constexpr u32 kMacroblockWidth = 16;
constexpr u32 kBlockLines = 8;
// Quantised in the scan coder subtracts 128 from a sample, so this grey turns into blocks whose
// coefficients are all zero.
constexpr u8 kGrey = 128;

// Restarts: the enable, and the interval above it, in a register pair.
constexpr u32 kRestartEnableBit = 0, kIntervalLow = 1, kIntervalHigh = 26;

// The quantiser table port. A write of the access bit moves the entry that the command names.
constexpr u32 kTableAccessBit = 12;
// Seven index bits give 0 to 127, exactly the size of the quantiser array, so the port needs no
// range check.
constexpr u32 kTableWriteBit = 0, kTableIndexLow = 8, kTableIndexHigh = 14;
constexpr u32 kTableReady = 1 << 2;

// The output port takes the address of a 32-bit word, which is the buffer's last one when the end bit is set.
constexpr u32 kWordBytes = 4;
constexpr u32 kPortWordHigh = 28, kPortIsEndBit = 30, kPortWriteBit = 0;
constexpr u32 kOutputTakeBit = 0, kOutputUpdateBit = 10, kPointerAtFirstWordBit = 13;

// The dump: its enable, and its address in units of 16 bytes, in a register pair.
constexpr u32 kDumpEnableBit = 31, kDumpAddressHigh = 26, kDumpAddressShift = 4;
constexpr u32 kDumpBytes = 256;

// The cause bits have the same places in the status, clear, force and mask registers, which lets
// those values be combined directly.
constexpr u32 kDone = 1 << 0;
constexpr u32 kBufferFull = 1 << 1;

}  // namespace

JpegEncoder::JpegEncoder(Chip& chip) : _chip(chip) {
    HookControl();
    HookTablePort();
    HookOutput();
    HookInterrupts();
}

void JpegEncoder::Poke(u32 index, u32 value, u32 mask) {
    _chip.registers.Poke(RegisterAt(kBank, index), value, mask);
}

void JpegEncoder::OnWrite(u32 index, std::function<void(const RegisterWrite&)> hook) {
    _chip.registers.OnWrite(RegisterAt(kBank, index), std::move(hook));
}

void JpegEncoder::OnRead(u32 index, std::function<u32()> hook) {
    _chip.registers.OnRead(RegisterAt(kBank, index), [hook](u32, u32) { return hook(); });
}

void JpegEncoder::HookControl() {
    OnWrite(kJob, [this](const RegisterWrite& write) { _armed = BitOf(write.value, kJobPendingBit); });
    OnWrite(kControl, [this](const RegisterWrite& write) {
        // The start bit clears itself. The decisions below use the value that was written, so
        // clearing it first loses nothing.
        Poke(kControl, 0, 1u << kStartBit);
        if (!BitOf(write.value, kOutOfResetBit)) {
            // Reset wins over a start bit in the same write. Otherwise the exchange uses up the
            // arming, so a second start without a new job write does nothing.
            Stop();
        } else if (BitOf(write.OnesWritten(), kStartBit) && std::exchange(_armed, false)) {
            Start();
        }
    });
    // With 40 columns and 85 macroblocks done, this gives column 5 and the next hook gives row 2.
    // The column count begins at 1 so that a read before the first picture does not divide by
    // zero.
    OnRead(kColumn, [this] { return MacroblocksDone() % _columns; });
    OnRead(kRow, [this] { return MacroblocksDone() / _columns; });
}

void JpegEncoder::HookTablePort() {
    OnWrite(kTableStart, [this](const RegisterWrite& write) {
        if (!BitOf(write.value, kTableAccessBit) || tablePortDead) {
            return;
        }
        // The coder must let go of the tables before they are loaded, and Start in turn demands
        // that it has them.
        if (BitOf(Peek(kCoder), kTablesInUseBit)) {
            Fault("JPEG encoder: a table is reached while the coder has it");
        }
        u8& entry = _quantisers[BitsOf(Peek(kTableCommand), kTableIndexLow, kTableIndexHigh)];
        if (!BitOf(Peek(kTableCommand), kTableWriteBit)) {
            Poke(kTableOut, entry);
        } else if (tableWritesToLose != 0) {
            // A lost write still ends with the ready bit set below, so software notices it only by
            // reading the entry back.
            --tableWritesToLose;
        } else {
            entry = static_cast<u8>(Peek(kTableIn));
        }
        Poke(kTableCommand, kTableReady, kTableReady);
    });
    // A new command takes the ready bit away until the next access is made, so a poll cannot
    // mistake the previous entry's ready for its own.
    OnWrite(kTableCommand, [this](const RegisterWrite&) { Poke(kTableCommand, 0, kTableReady); });
}

void JpegEncoder::HookOutput() {
    OnWrite(kPortWrite, [this](const RegisterWrite& write) {
        const u32 port = _chip.registers.PeekPair(RegisterAt(kBank, kPortAddress));
        const u32 address = BitsOf(port, 0, kPortWordHigh) * kWordBytes;
        if (BitOf(write.value, kPortWriteBit) && BitOf(port, kPortIsEndBit)) {
            // The port names the last word, while the end kept here is exclusive. Word 0x3FF with
            // the end bit gives 0xFFC + 4 = 0x1000.
            _bufferEnd = address + kWordBytes;
        } else if (BitOf(write.value, kPortWriteBit)) {
            _bufferStart = address;
        }
    });
    OnWrite(kOutputControl, [this](const RegisterWrite& write) {
        Poke(kOutputControl, 0, 1u << kOutputUpdateBit | 1u << kOutputTakeBit);
        // The take bit matters only while Drain is waiting. Drain looks at the buffer's range when
        // it runs, one macroblock's time later, and goes on with the bytes still left in the scan.
        if (BitOf(write.value, kOutputTakeBit) && std::exchange(_waitingForBuffer, false)) {
            _coded = _chip.time.After(kMacroblockTime, [this] { Drain(); });
        }
    });
    // The piece is what Drain last wrote. If it has 10 bytes from 0x1000, its last byte is at
    // 0x1009: word 0x402, and 1 in the last-bytes register.
    const auto pointer = [this] {
        return (BitOf(Peek(kOutputControl), kPointerAtFirstWordBit) ? _pieceStart : _pieceLast) / kWordBytes;
    };
    OnRead(kPointer, [pointer] { return pointer() & 0xFFFF; });
    OnRead(kPointer + 1, [pointer] { return pointer() >> 16; });
    OnRead(kLastBytes, [this] { return _pieceLast % kWordBytes; });
}

void JpegEncoder::HookInterrupts() {
    OnRead(kStatus, [this] { return Status(); });
    OnWrite(kClear, [this](const RegisterWrite& write) {
        // Ones clear their causes. A forced cause stays, because Status takes it from the force
        // register and not from here.
        _causes &= ~write.value;
        UpdateLine();
    });
    OnWrite(kForce, [this](const RegisterWrite&) { UpdateLine(); });
    OnWrite(kMask, [this](const RegisterWrite&) { UpdateLine(); });
}

u32 JpegEncoder::Unit() const {
    return BitsOf(Peek(kUnit), kMemoryUnitLow, kMemoryUnitHigh) != 0 ? Memory::kSecondUnit : 0;
}

// Returns one span per line. With a ring, row 0 is the row at the entry, and the counters hold one
// less than the rows: a last row of 5 with 2 to wrap is a ring of six entered at its row 3.
// Picture rows 0 to 2 then lie in ring rows 3 to 5, and picture row 3 in ring row 0.
std::vector<std::span<u8>> JpegEncoder::Lines(u32 plane, u32 pitch, u32 lineBytes, u32 lines, u32 rowLines) const {
    const auto addressIn = [this](u32 index) {
        return _chip.registers.PeekPair(RegisterAt(kBank, index)) << kInputAddressShift;
    };
    const u32 frameStart = addressIn(plane);
    const bool ring = BitsOf(Peek(kRing), kRingModeLow, kRingModeHigh) != 0;
    const u32 rowBytes = rowLines * pitch;
    const u32 toWrap = BitsOf(Peek(kRingRowsToWrap), 0, kRingRowHigh);
    const u32 lastRow = BitsOf(Peek(kRingLastRow), 0, kRingRowHigh);
    const u32 entry = addressIn(plane == kLuma ? kRingLuma : kRingChroma);
    // A packed ring names no start of its own: it lies as many rows before the entry as the counters say.
    const u32 ringStart = BitOf(Peek(kControl), kPacked422Bit) ? entry - (lastRow - toWrap) * rowBytes : frameStart;
    // With such counters the entry would lie before the ring's start, and the difference above
    // would wrap round.
    if (ring && toWrap > lastRow) {
        Fault(Format("JPEG encoder: a ring of %u rows entered %u rows before its end", lastRow + 1, toWrap + 1));
    }

    std::vector<std::span<u8>> found(lines);
    for (u32 line = 0; line < lines; ++line) {
        const u32 row = line / rowLines;
        const u32 within = line % rowLines * pitch;
        u32 address = frameStart + line * pitch;
        if (ring && row <= toWrap) {
            address = entry + row * rowBytes + within;
        } else if (ring) {
            // The remainder lets a picture taller than the ring go round it more than once.
            address = ringStart + (row - toWrap - 1) % (lastRow + 1) * rowBytes + within;
        }
        // Lines are requested singly, since a wrap can put neighbouring lines far apart and the
        // pitch can exceed the bytes used.
        found[line] = _chip.memory.Dma(address, lineBytes, "JPEG encoder input");
    }
    return found;
}

// Returns a function of component, x and y, in samples of that component. It owns copies of the
// line spans and so outlives this call, but the spans still point into memory: the samples are
// read when the scan is coded, which Start does at once.
std::function<u8(u32, u32, u32)> JpegEncoder::Source() const {
    if (BitOf(Peek(kSource), kFromImiBit)) {
        return [](u32, u32, u32) { return kGrey; };
    }
    // The registers give the size with padding. A height of 1088 with 8 lines of padding leaves
    // 1080 real lines, and the clamps below repeat the last of them.
    const u32 width = Peek(kWidth) - BitsOf(Peek(kPadding), kPadColumnsLow, kPadColumnsHigh);
    const u32 height = Peek(kHeight) - BitsOf(Peek(kPadding), kPadLinesLow, kPadLinesHigh);
    const u32 crFirst = BitOf(Peek(kSource), kCrFirstBit);
    // A stride of 4096 is 256 units, so its low byte is 0 and its high bits are 1.
    const auto strideAt = [&](u32 bit) {
        return (BitsOf(Peek(kStrideHigh), bit, bit + 1) << 8 | BitsOf(Peek(kStrideLow), bit, bit + 7)) * kStrideUnit;
    };
    const auto plane = [&](u32 index, u32 stride, u32 lineBytes, u32 lines, u32 rowLines) {
        return [lines, found = Lines(index, stride, lineBytes, lines, rowLines)](u32 byte, u32 line) {
            return found[std::min(line, lines - 1)][byte];
        };
    };

    if (BitOf(Peek(kControl), kPacked422Bit)) {
        // A pixel takes two bytes: luma at the even ones, the two chroma samples in turn at the
        // odd ones. For x = 3 chroma lies at bytes 13 and 15, and the order bit swaps which is
        // which.
        const auto packed = plane(kLuma, 2 * strideAt(kLumaStrideBit), 2 * width, height, kBlockLines);
        return [=](u32 component, u32 x, u32 y) {
            return component == 0 ? packed(2 * std::min(x, width - 1), y)
                                  : packed(4 * std::min(x, width / 2 - 1) + 1 + 2 * ((component - 1) ^ crFirst), y);
        };
    }
    // A macroblock is 16 luma lines but 8 chroma lines high here, so a ring row is one row of
    // macroblocks in both planes and the same counters serve both.
    const auto luma = plane(kLuma, strideAt(kLumaStrideBit), width, height, 2 * kBlockLines);
    const auto chroma = plane(kChroma, strideAt(kChromaStrideBit), width, height / 2, kBlockLines);
    return [=](u32 component, u32 x, u32 y) {
        return component == 0 ? luma(std::min(x, width - 1), y)
                              : chroma(2 * std::min(x, width / 2 - 1) + ((component - 1) ^ crFirst), y);
    };
}

// Progress comes from the clock alone. The cap holds it at the end of a picture, at the middle of
// a hung one, and at 0 after a reset.
u32 JpegEncoder::MacroblocksDone() const {
    const s64 elapsed = (_chip.time.Now() - _startedAt) / kMacroblockTime;
    return static_cast<u32>(std::min<s64>(elapsed, _macroblocks));
}

void JpegEncoder::Start() {
    const bool clocked = _chip.clocks.At("clk_jpe").IsOn() && _chip.clocks.At("clk_jpe_bus").IsOn();
    // No quantiser may be zero, because the scan coder divides by them. All 128 are checked, both
    // tables.
    if (!clocked || !BitOf(Peek(kCoder), kCoderEnableBit) || !BitOf(Peek(kCoder), kTablesInUseBit) ||
        std::ranges::count(_quantisers, 0) != 0) {
        Fault("JPEG encoder: started without its clocks, its coder or its quantisers");
        return;
    }
    const u32 restart = _chip.registers.PeekPair(RegisterAt(kBank, kRestart));
    // Packed input has half as many chroma columns but all the chroma lines, so its macroblock is
    // 8 lines high: 1088 lines make 136 rows, against 68 for the planar layout.
    const u32 lumaBlocksHigh = BitOf(Peek(kControl), kPacked422Bit) ? 1 : 2;
    const JpegScanInput input{
        .columns = Peek(kWidth) / kMacroblockWidth,
        .rows = Peek(kHeight) / (kBlockLines * lumaBlocksHigh),
        .lumaBlocksHigh = lumaBlocksHigh,
        .restartInterval = BitOf(restart, kRestartEnableBit) ? BitsOf(restart, kIntervalLow, kIntervalHigh) : 0,
        .quantisers = _quantisers,
        .sample = Source(),
    };
    ++_picturesStarted;
    _scan = CodeJpegScan(input);
    _columns = input.columns;
    _macroblocks = input.columns * input.rows;
    _startedAt = _chip.time.Now();
    if (std::exchange(hang, false)) {
        // No event is scheduled, so the position stops at half and neither a cause nor a trigger
        // follows.
        _macroblocks /= 2;
    } else {
        _coded = _chip.time.After(_macroblocks * kMacroblockTime, [this] { Drain(); });
    }
}

// Ends the picture but leaves the causes, quantisers and buffer range as they were. Cancelling the
// event keeps an old Drain from running into the next picture.
void JpegEncoder::Stop() {
    _chip.time.Cancel(_coded);
    _armed = false;
    _waitingForBuffer = false;
    _macroblocks = 0;
}

void JpegEncoder::Drain() {
    if (_bufferEnd <= _bufferStart || _bufferStart % 16 != 0) {
        Fault(Format("JPEG encoder: output buffer from 0x%08x to 0x%08x", _bufferStart, _bufferEnd));
        return;
    }
    // A scan of 5000 bytes in a buffer of 2048 leaves in pieces of 2048, 2048 and 904. A scan that
    // just fits finishes without "buffer full". It ends in a marker, so a piece has at least one
    // byte and its last address is valid.
    const u32 size = std::min(static_cast<u32>(_scan.size()), _bufferEnd - _bufferStart);
    std::memcpy(_chip.memory.Dma(Unit() | _bufferStart, size, "JPEG encoder output").data(), _scan.data(), size);
    _scan.erase(_scan.begin(), _scan.begin() + static_cast<s32>(size));
    _pieceStart = _bufferStart;
    _pieceLast = _bufferStart + size - 1;
    if (_scan.empty()) {
        Finish();
    } else {
        _waitingForBuffer = true;
        Raise(kBufferFull);
    }
}

void JpegEncoder::Finish() {
    const u32 dump = _chip.registers.PeekPair(RegisterAt(kBank, kDump));
    if (BitOf(dump, kDumpEnableBit)) {
        const u32 words[] = {0, _pieceLast % kWordBytes << 24, _pieceStart / kWordBytes, _pieceLast / kWordBytes};
        const u32 address = Unit() | BitsOf(dump, 0, kDumpAddressHigh) << kDumpAddressShift;
        // The whole region has to be accessible, though just the first 16 bytes are written.
        std::memcpy(_chip.memory.Dma(address, kDumpBytes, "JPEG encoder dump").data(), words, sizeof words);
    }
    // Set directly and not through Raise, which would drive the line at once. The status shows the
    // cause now, and if software clears it before the delay ends, the late update does not signal
    // it.
    _causes |= kDone;
    _chip.triggers.Raise(kTriggerWire);
    _chip.time.After(kInterruptDelay, [this] { UpdateLine(); });
}

void JpegEncoder::Raise(u32 causes) {
    _causes |= causes;
    UpdateLine();
}

u32 JpegEncoder::Status() const {
    return _causes | Peek(kForce);
}

void JpegEncoder::UpdateLine() {
    // The line is a level: it stays up while any unmasked cause remains. Masked causes still show
    // in the status.
    _chip.interrupts.Drive(kLine, (Status() & ~Peek(kMask)) != 0);
}

}  // namespace vemo::sim

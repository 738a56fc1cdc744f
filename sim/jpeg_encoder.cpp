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

constexpr u32 kDone = 1 << 0;
constexpr u32 kBufferFull = 1 << 1;
constexpr u32 kTableReady = 1 << 2;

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
    OnWrite(kJob, [this](const RegisterWrite& write) { _armed = BitOf(write.value, 8); });
    OnWrite(kControl, [this](const RegisterWrite& write) {
        Poke(kControl, 0, 1);
        if (!BitOf(write.value, 1)) {
            Stop();
        } else if (BitOf(write.OnesWritten(), 0) && std::exchange(_armed, false)) {
            Start();
        }
    });
    OnRead(kColumn, [this] { return MacroblocksDone() % _columns; });
    OnRead(kRow, [this] { return MacroblocksDone() / _columns; });
}

void JpegEncoder::HookTablePort() {
    OnWrite(kTableStart, [this](const RegisterWrite& write) {
        if (!BitOf(write.value, 12) || tablePortDead) {
            return;
        }
        if (BitOf(Peek(kCoder), 6)) {
            Fault("JPEG encoder: a table is reached while the coder has it");
        }
        u8& entry = _quantisers[BitsOf(Peek(kTableCommand), 8, 14)];
        if (!BitOf(Peek(kTableCommand), 0)) {
            Poke(kTableOut, entry);
        } else if (tableWritesToLose != 0) {
            --tableWritesToLose;
        } else {
            entry = static_cast<u8>(Peek(kTableIn));
        }
        Poke(kTableCommand, kTableReady, kTableReady);
    });
    OnWrite(kTableCommand, [this](const RegisterWrite&) { Poke(kTableCommand, 0, kTableReady); });
}

void JpegEncoder::HookOutput() {
    OnWrite(kPortWrite, [this](const RegisterWrite& write) {
        const u32 port = _chip.registers.PeekPair(RegisterAt(kBank, kPortAddress));
        const u32 address = BitsOf(port, 0, 28) * 4;
        if (BitOf(write.value, 0) && BitOf(port, 30)) {
            _bufferEnd = address + 4;
        } else if (BitOf(write.value, 0)) {
            _bufferStart = address;
        }
    });
    OnWrite(kOutputControl, [this](const RegisterWrite& write) {
        Poke(kOutputControl, 0, 1 << 10 | 1);
        if (BitOf(write.value, 0) && std::exchange(_waitingForBuffer, false)) {
            _coded = _chip.time.After(kMacroblockTime, [this] { Drain(); });
        }
    });
    const auto pointer = [this] { return (BitOf(Peek(kOutputControl), 13) ? _pieceStart : _pieceLast) / 4; };
    OnRead(kPointer, [pointer] { return pointer() & 0xFFFF; });
    OnRead(kPointer + 1, [pointer] { return pointer() >> 16; });
    OnRead(kLastBytes, [this] { return _pieceLast % 4; });
}

void JpegEncoder::HookInterrupts() {
    OnRead(kStatus, [this] { return Status(); });
    OnWrite(kClear, [this](const RegisterWrite& write) {
        _causes &= ~write.value;
        UpdateLine();
    });
    OnWrite(kForce, [this](const RegisterWrite&) { UpdateLine(); });
    OnWrite(kMask, [this](const RegisterWrite&) { UpdateLine(); });
}

u32 JpegEncoder::Unit() const {
    return BitsOf(Peek(kUnit), 5, 6) != 0 ? Memory::kSecondUnit : 0;
}

std::function<u8(u32, u32, u32)> JpegEncoder::Source() const {
    if (BitsOf(Peek(kRing), 0, 1) != 0 || BitOf(Peek(kSource), 14)) {
        return [](u32, u32, u32) { return u8{128}; };
    }
    const u32 width = Peek(kWidth) - BitsOf(Peek(kPadding), 8, 11);
    const u32 height = Peek(kHeight) - BitsOf(Peek(kPadding), 12, 15);
    const u32 crFirst = BitOf(Peek(kSource), 15);
    const auto strideAt = [&](u32 bit) {
        return (BitsOf(Peek(kStrideHigh), bit, bit + 1) << 8 | BitsOf(Peek(kStrideLow), bit, bit + 7)) * 16;
    };
    const auto plane = [&](u32 index, u32 stride, u32 lineBytes, u32 lines) {
        const u32 address = _chip.registers.PeekPair(RegisterAt(kBank, index)) << 8;
        const std::span<u8> bytes = _chip.memory.Dma(address, stride * (lines - 1) + lineBytes, "JPEG encoder input");
        return [=](u32 byte, u32 line) { return bytes[std::min(line, lines - 1) * stride + byte]; };
    };

    if (BitOf(Peek(kControl), 3)) {
        return [=, packed = plane(kLuma, 2 * strideAt(0), 2 * width, height)](u32 component, u32 x, u32 y) {
            return component == 0 ? packed(2 * std::min(x, width - 1), y)
                                  : packed(4 * std::min(x, width / 2 - 1) + 1 + 2 * ((component - 1) ^ crFirst), y);
        };
    }
    const auto luma = plane(kLuma, strideAt(0), width, height);
    const auto chroma = plane(kChroma, strideAt(8), width, height / 2);
    return [=](u32 component, u32 x, u32 y) {
        return component == 0 ? luma(std::min(x, width - 1), y)
                              : chroma(2 * std::min(x, width / 2 - 1) + ((component - 1) ^ crFirst), y);
    };
}

u32 JpegEncoder::MacroblocksDone() const {
    const s64 elapsed = (_chip.time.Now() - _startedAt) / kMacroblockTime;
    return static_cast<u32>(std::min<s64>(elapsed, _macroblocks));
}

void JpegEncoder::Start() {
    const bool clocked = _chip.clocks.At("clk_jpe").IsOn() && _chip.clocks.At("clk_jpe_bus").IsOn();
    if (!clocked || !BitOf(Peek(kCoder), 0) || !BitOf(Peek(kCoder), 6) || std::ranges::count(_quantisers, 0) != 0) {
        Fault("JPEG encoder: started without its clocks, its coder or its quantisers");
        return;
    }
    const u32 restart = _chip.registers.PeekPair(RegisterAt(kBank, kRestart));
    const u32 lumaBlocksHigh = BitOf(Peek(kControl), 3) ? 1 : 2;
    const JpegScanInput input{
        .columns = Peek(kWidth) / 16,
        .rows = Peek(kHeight) / (8 * lumaBlocksHigh),
        .lumaBlocksHigh = lumaBlocksHigh,
        .restartInterval = BitOf(restart, 0) ? BitsOf(restart, 1, 26) : 0,
        .quantisers = _quantisers,
        .sample = Source(),
    };
    ++_picturesStarted;
    _scan = CodeJpegScan(input);
    _columns = input.columns;
    _macroblocks = input.columns * input.rows;
    _startedAt = _chip.time.Now();
    if (std::exchange(hang, false)) {
        _macroblocks /= 2;
    } else {
        _coded = _chip.time.After(_macroblocks * kMacroblockTime, [this] { Drain(); });
    }
}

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
    if (BitOf(dump, 31)) {
        const u32 words[] = {0, _pieceLast % 4 << 24, _pieceStart / 4, _pieceLast / 4};
        const u32 address = Unit() | BitsOf(dump, 0, 26) << 4;
        std::memcpy(_chip.memory.Dma(address, 256, "JPEG encoder dump").data(), words, sizeof words);
    }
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
    _chip.interrupts.Drive(kLine, (Status() & ~Peek(kMask)) != 0);
}

}  // namespace vemo::sim

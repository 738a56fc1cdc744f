/*
 * Executes 2D drawing commands the moment they are written to the command register. Start refuses
 * a command if the engine is hung, gated or switched off; otherwise it records all registers and
 * hands simple fills, level lines and copies to Fill or Blit, which work directly on memory. The
 * setup registers must therefore be written before the command, and the palette data before its
 * strobe. Reads of the status and queue registers draw on queues that a test can fill.
 */
#include "sim/graphics.h"

#include <algorithm>
#include <cstring>

namespace vemo::sim {
namespace {

enum : u32 {
    kEnables = 0,
    kSwitches = 1,
    kQueuePending = 4,
    kStatus = 7,
    kSourceAddress = 32,
    kDestinationAddress = 38,
    kPaletteAlphaRed = 45,
    kPaletteGreenBlue = 46,
    kPaletteStrobe = 47,
    kSourcePitch = 48,
    kDestinationPitch = 51,
    kFormats = 52,
    kClipLeft = 85,
    kClipRight = 86,
    kClipTop = 87,
    kClipBottom = 88,
    kRotation = 89,
    kXPhase = 94,
    kYPhase = 95,
    kCommand = 96,
    kLineSlope = 97,
    kLineLength = 99,
    kXRatio = 100,
    kYRatio = 101,
    kStartX = 104,
    kStartY = 105,
    kEndX = 106,
    kEndY = 107,
    kSourceX = 108,
    kSourceY = 109,
    kColour = 112,
};

constexpr u32 kClockGate = RegisterAtPhysical(kBusPhysical + 0x1720);
// The status: how many FIFO slots are free in bits 11 to 15, and the engine's state in bits 3 to 7, of which 16 is
// idle.
constexpr u32 kFreeAndIdle = 16 << 11 | 16 << 3;
// No free slots, and a state field of 0 rather than the idle 16.
constexpr u32 kFullAndBusy = 1;
constexpr u32 kEngineOnBit = 0;

// The command register: what to draw, and for a blit the direction of each axis.
constexpr u32 kPlainLine = 0x10;
constexpr u32 kSolidFill = 0x30;
constexpr u32 kBlit = 0x40;
constexpr u32 kDirectionBits = 0x780;
// A stretch, with or without nearest sampling.
constexpr u32 kStretchBits = 0xC000;
constexpr u32 kSourceXBackwardsBit = 7;
constexpr u32 kSourceYBackwardsBit = 8;
constexpr u32 kDestinationXBackwardsBit = 9;
constexpr u32 kDestinationYBackwardsBit = 10;

// A ratio of 1.0 in 5.12 fixed point. The phase registers hold bit 16 of the ratio in bit 15, under the phase.
constexpr u32 kRatioOfOne = 1 << 12;

// The low bits of kRotation hold the quarter turns.
constexpr u32 kQuarterTurnsHigh = 1;
// kFormats holds the source's format code in its low bits and the destination's above.
constexpr u32 kSourceFormatLow = 0, kSourceFormatHigh = 4;
constexpr u32 kDestinationFormatLow = 8, kDestinationFormatHigh = 12;
// The strobe's low byte is the palette index.
constexpr u32 kPaletteWriteBit = 8;

// Format codes: those below kIndex8 have less than a byte to a pixel.
constexpr u32 kIndex8 = 4;
constexpr u32 kArgb8888 = 15;
constexpr u32 kFirstAlternate8888 = 29;

constexpr u32 At(u32 index) {
    return RegisterAt(Graphics::kBank, index);
}

// 0 for the formats of less than a byte.
u32 PixelBytes(u32 format) {
    // Integer division gives 0 for codes 0 to 3 and 1 for code 4.
    if (format <= kIndex8) {
        return format / kIndex8;
    }
    return format == kArgb8888 || format >= kFirstAlternate8888 ? 4 : 2;
}

}  // namespace

Graphics::Graphics(Chip& chip) : _chip(chip) {
    RegisterFile& registers = chip.registers;
    // The engine starts gated, so bit 0 has to be cleared before the first command, or Start
    // faults.
    registers.Poke(kClockGate, 1);
    // Hands out queued values first, one a read, then falls back to `otherwise`.
    const auto next = [](std::deque<u32>& values, u32 otherwise) {
        if (values.empty()) {
            return otherwise;
        }
        const u32 value = values.front();
        values.pop_front();
        return value;
    };
    registers.OnRead(At(kStatus),
                     [this, next](u32, u32) { return next(statuses, hung ? kFullAndBusy : kFreeAndIdle); });
    registers.OnRead(At(kQueuePending), [this, next](u32, u32 stored) { return next(pendings, stored); });
    registers.OnWrite(At(kSwitches), [this](const RegisterWrite& write) {
        // Counts when the enables are already 0 as the switches are written to 0, so the enables
        // have to go first. It does not end the hang; `hung` stays as the test set it.
        resets += hung && write.value == 0 && Register(kEnables) == 0;
    });
    registers.OnWrite(At(kCommand), [this](const RegisterWrite& write) { Start(write.value); });
    registers.OnWrite(At(kPaletteStrobe), [this](const RegisterWrite& write) { WritePalette(write.value); });
}

bool Graphics::IsClockGated() const {
    return BitOf(_chip.registers.Peek(kClockGate), 0);
}

Graphics::Surface Graphics::SurfaceAt(u32 addressRegister, u32 pitchRegister, u32 format) const {
    return {_chip.registers.PeekPair(At(addressRegister)), Register(pitchRegister), PixelBytes(format)};
}

std::span<u8> Graphics::Pixel(const Surface& surface, s32 x, s32 y) {
    // The pitch counts bytes and x counts pixels: with a pitch of 1280 and 4-byte pixels, (3, 2)
    // lies 2572 bytes in.
    return _chip.memory.Dma(surface.address + y * surface.pitch + x * surface.pixelBytes, surface.pixelBytes,
                            "the graphics engine");
}

bool Graphics::IsInClip(s32 x, s32 y) const {
    const auto within = [this](u32 value, u32 first, u32 last) {
        // Both edges belong to the window. A negative coordinate becomes a huge unsigned value
        // here and falls outside.
        return Register(first) <= value && value <= Register(last);
    };
    return within(x, kClipLeft, kClipRight) && within(y, kClipTop, kClipBottom);
}

u32 Graphics::SourceFormat() const {
    return BitsOf(Register(kFormats), kSourceFormatLow, kSourceFormatHigh);
}

u32 Graphics::DestinationFormat() const {
    return BitsOf(Register(kFormats), kDestinationFormatLow, kDestinationFormatHigh);
}

void Graphics::Start(u32 command) {
    if (hung || IsClockGated() || !BitOf(Register(kEnables), kEngineOnBit)) {
        Fault("a command is written to a graphics engine that cannot take it");
        return;
    }
    // Recorded before any drawing is decided, so commands that move no bytes, such as turned
    // blits, still appear in the list.
    Registers& seen = commands.emplace_back();
    for (u32 index = 0; index < seen.size(); ++index) {
        seen[index] = Register(index);
    }
    if (BitsOf(Register(kRotation), 0, kQuarterTurnsHigh) != 0) {
        return;
    }
    if (command == kSolidFill) {
        Fill(Register(kEndX), Register(kEndY));
    } else if (command == kPlainLine && Register(kLineSlope) == 0) {
        // A level line is a fill one row high. From x = 10 with length 5 it ends at 14, or at
        // kEndX if that comes first.
        Fill(std::min(Register(kEndX), Register(kStartX) + Register(kLineLength) - 1), Register(kStartY));
    } else if (const u32 blit = command & ~kDirectionBits;
               blit == kBlit || ((blit & ~kStretchBits) == kBlit && IsStretchByOne())) {
        // With the direction bits removed, 0x7C0 still counts as a plain blit; Blit gets the full
        // command because it needs those bits.
        Blit(command);
    }
}

// Which samples every source pixel once, where it is: a copy.
bool Graphics::IsStretchByOne() const {
    // Comparing the whole phase registers with 0 also rules out bit 16 of the ratio: 17.0 has the
    // same low bits as 1.0.
    return Register(kXRatio) == kRatioOfOne && Register(kYRatio) == kRatioOfOne && Register(kXPhase) == 0 &&
           Register(kYPhase) == 0;
}

// `right` and `bottom` are inclusive, like the clip edges.
void Graphics::Fill(s32 right, s32 bottom) {
    const Surface to = SurfaceAt(kDestinationAddress, kDestinationPitch, DestinationFormat());
    const u32 colour = _chip.registers.PeekPair(At(kColour));
    const s32 left = std::max(Register(kStartX), Register(kClipLeft));
    // A fill from 10 to 19 clipped to 12 to 15 gives left 12 and width 4. Outside the window the
    // width is 0 or less, and the loop condition stops it before it becomes an unsigned byte
    // count.
    const s32 width = std::min<s32>(right, Register(kClipRight)) - left + 1;
    bottom = std::min<s32>(bottom, Register(kClipBottom));
    for (s32 y = std::max(Register(kStartY), Register(kClipTop)); y <= bottom && width > 0; ++y) {
        const std::span<u8> row =
            _chip.memory.Dma(to.address + y * to.pitch + left * to.pixelBytes, width * to.pixelBytes, "a fill");
        for (size_t byte = 0; byte < row.size(); ++byte) {
            // Lowest byte first: 0x11223344 is stored as 44 33 22 11 in 4-byte pixels and as 44 33
            // 44 33 in two 2-byte ones.
            row[byte] = static_cast<u8>(colour >> 8 * (byte % to.pixelBytes));
        }
    }
}

void Graphics::Blit(u32 command) {
    const Surface from = SurfaceAt(kSourceAddress, kSourcePitch, SourceFormat());
    const Surface to = SurfaceAt(kDestinationAddress, kDestinationPitch, DestinationFormat());
    if (from.pixelBytes != to.pixelBytes) {
        return;
    }
    const auto step = [command](u32 bit) { return BitOf(command, bit) ? -1 : 1; };
    // The signed cast lets the differences below go negative when a blit runs backwards.
    const auto value = [this](u32 index) { return static_cast<s32>(Register(index)); };
    // From x = 20 back to 11 this is -9 * -1 = 9, so ten columns. If the direction bit contradicts
    // the coordinates, the result is negative and nothing is copied.
    const s32 lastColumn = (value(kEndX) - value(kStartX)) * step(kDestinationXBackwardsBit);
    const s32 lastRow = (value(kEndY) - value(kStartY)) * step(kDestinationYBackwardsBit);
    for (s32 row = 0; row <= lastRow; ++row) {
        for (s32 column = 0; column <= lastColumn; ++column) {
            const s32 x = value(kStartX) + column * step(kDestinationXBackwardsBit);
            const s32 y = value(kStartY) + row * step(kDestinationYBackwardsBit);
            // A clipped pixel still uses up its source pixel, since the source position follows
            // from row and column.
            if (IsInClip(x, y)) {
                const std::span<u8> source = Pixel(from, value(kSourceX) + column * step(kSourceXBackwardsBit),
                                                   value(kSourceY) + row * step(kSourceYBackwardsBit));
                // Pixels are copied one at a time in the command's order, which decides the result
                // when the two areas overlap.
                std::memmove(Pixel(to, x, y).data(), source.data(), source.size());
            }
        }
    }
}

void Graphics::WritePalette(u32 strobe) {
    if (!BitOf(strobe, kPaletteWriteBit)) {
        return;
    }
    const u32 alphaRed = Register(kPaletteAlphaRed);
    const u32 greenBlue = Register(kPaletteGreenBlue);
    // 0x80FF and 0x2040 give 0xFF804020: alpha and green sit in the low bytes, red and blue in the
    // high ones.
    palette[BitsOf(strobe, 0, kPaletteWriteBit - 1)] = BitsOf(alphaRed, 0, 7) << 24 | BitsOf(alphaRed, 8, 15) << 16 |
                                                       BitsOf(greenBlue, 0, 7) << 8 | BitsOf(greenBlue, 8, 15);
    ++paletteWrites;
}

}  // namespace vemo::sim

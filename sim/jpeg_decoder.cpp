/*
 * Models two JPEG engines, each driven by writes to its own register bank. A control write can
 * load tables, start a picture and mark halves of the input as valid; Schedule sets a timer once
 * the engine is running and its current half is valid. Work then turns a Huffman stream or
 * ready-made words into coefficient blocks and, when the picture is whole, fills the output memory
 * with one byte value and raises the done event. The blocks stay quantised, and the Picture holds
 * the quantisers beside them.
 */
#include "sim/jpeg_decoder.h"

#include <cstring>
#include <utility>

namespace vemo::sim {
namespace {

using Block = JpegDecoders::Block;
using Picture = JpegDecoders::Picture;

constexpr u32 kBanks[] = {0x161700, 0x161800};
constexpr u32 kFirstLine = 168;
constexpr Time kHalfTime = 150us;

enum Offset : u32 {
    kShape = 0x00,
    kMode = 0x02,
    kRestartInterval = 0x0A,
    kWidth = 0x0C,
    kHeight = 0x0E,
    kControl = 0x10,
    kRegionWidth = 0x16,
    kReadStart = 0x20,
    kFirstHalfStart = 0x24,
    kSecondHalfEnd = 0x30,
    kWriteStart = 0x34,
    kSymbolTable = 0x40,
    kGroupTable = 0x44,
    kQuantiserTable = 0x48,
    kSymbolCount = 0x4C,
    kEventClear = 0x52,
    kEventMask = 0x56,
    kEvents = 0x58,
    kRing = 0x94,
};

// The input is two halves, each a start and an end register, which are the last bytes.
constexpr u32 kHalfStride = 0x08;
constexpr u32 kHalfEnd = 0x04;

// Bits of kShape.
constexpr u32 kLumaAcrossLow = 0, kLumaAcrossHigh = 1, kLumaDownBit = 2, kColourBit = 3, kOutOfResetBit = 4,
              kRestartsBit = 5, kThreeQuantiserTablesBit = 7, kThreeHuffmanSetsBit = 8;
// Bits of kMode. With words fed, the input is a word for each coefficient instead of a Huffman stream.
constexpr u32 kScaleLow = 0, kScaleHigh = 1, kWordsFedBit = 6, kReloadSymbolsBit = 11, kReloadGroupsBit = 12,
              kReloadQuantisersBit = 13, kOutputOnChipBit = 15;
// Bits of kControl, which act when written as 1.
constexpr u32 kStartBit = 0, kLoadTablesBit = 1, kFirstHalfValidBit = 3, kSecondHalfValidBit = 4, kLastHalfBit = 5;
// Bits of kRing.
constexpr u32 kRingLinesLow = 0, kRingLinesHigh = 6, kRingOutputBit = 15;

// The tables in memory: a symbol and a quantiser take a word of four columns, and each column has a group of DC
// and one of AC codes, with an entry for each code length.
constexpr u32 kSymbolBytes = 4;
constexpr u32 kLongestCode = 16;
constexpr u32 kGroupEntryBytes = 4;
constexpr u32 kGroupBytes = kLongestCode * kGroupEntryBytes;
constexpr u32 kGroupTableBytes = 3 * 2 * kGroupBytes;
constexpr u32 kQuantiserTableBytes = 64 * 4;

// The codes of one length: the entry of the first one's symbol, the first code, and whether there are any.
struct CodeGroup {
    u32 firstSymbol;
    u32 firstCode;
    bool used;

    static CodeGroup At(const u8* group, u32 length) {
        // Lengths count from 1. An entry is the index of the first symbol, the first code with its
        // low byte first, and a flag that is nonzero when the length has codes.
        const u8* entry = group + (length - 1) * kGroupEntryBytes;
        return {entry[0], entry[1] | u32{entry[2]} << 8, entry[3] != 0};
    }
};

constexpr u32 kDone = 0x001, kBadData = 0x004, kFirstHalfRead = 0x040;

// A fed word is a 12-bit value with, above it, the zeros that run before it; a block's first word has a mark there
// instead, and a word of its own ends the block.
constexpr u32 kRunShift = 12;
constexpr u32 kDcMark = 8;
constexpr u32 kEndOfBlockWord = 0x10000;

struct BadData {};

s32 SignExtend12(u32 word) {
    return static_cast<s32>(word << 20) >> 20;
}

// The tables that an engine has copied from memory.
struct HuffmanTables {
    std::vector<u8> groups;
    std::vector<u8> symbols;
};

// Decodes bits, highest first, straight from memory. It keeps references to the memory and the
// tables and must not outlive them. Malformed input is thrown as BadData, which Work catches.
class HuffmanStream {
public:
    HuffmanStream(const Memory& memory, u32 first, u32 last, const HuffmanTables& tables)
        : _memory(memory), _next(first), _last(last), _tables(tables) {}

    Block ReadBlock(u32 column, s16& predictor) {
        Block block{};
        block[0] = predictor = static_cast<s16>(predictor + Value(Symbol(column, false)));
        for (u32 k = 1; k < block.size(); ++k) {
            const u8 symbol = Symbol(column, true);
            if (symbol == 0) {
                break;
            }
            // The symbol's upper four bits are zeros to skip, the lower four the size of the
            // value: 0x23 at k = 1 puts a 3-bit value at 3. 0xF0 skips 15 and stores a 0, which
            // makes 16 zeros.
            if ((k += symbol >> 4) >= block.size()) {
                throw BadData{};
            }
            block[k] = static_cast<s16>(Value(symbol & 15));
        }
        return block;
    }

    void Restart(u32 number) {
        // A marker starts on a byte boundary, so the bits left over are padding. The markers go
        // round from 0xD0 to 0xD7, and one out of turn is bad data.
        _bitsLeft = 0;
        if (Byte() != 0xFF || Byte() != 0xD0 + number % 8) {
            throw BadData{};
        }
    }

private:
    u8 Byte() {
        const auto byte = _next <= _last ? _memory.Find(BusAddr{_next++}, 1) : std::nullopt;
        return byte ? (*byte)[0] : throw BadData{};
    }

    u32 Bit() {
        if (_bitsLeft == 0) {
            _byte = Byte();
            // A data byte of 0xFF is followed by a stuffed 0, which is dropped here. Anything else
            // after it makes a marker, which has no place among code bits.
            if (_byte == 0xFF && Byte() != 0) {
                throw BadData{};
            }
            _bitsLeft = 8;
        }
        return BitOf(_byte, --_bitsLeft);
    }

    s32 Value(u32 size) {
        if (size > 15) {
            throw BadData{};
        }
        s32 value = 0;
        for (u32 bit = 0; bit < size; ++bit) {
            value = value << 1 | Bit();
        }
        // A leading 0 bit marks a negative value: of three bits, 101 is 5 and 010 is 2 + 1 - 8 =
        // -5.
        return size == 0 || value >> (size - 1) ? value : value + 1 - (1 << size);
    }

    // A table has no counts, so a code is of the longest length whose first code is not above the bits ahead.
    u8 Symbol(u32 column, bool ac) {
        const u8* groups = &_tables.groups.at((2 * column + ac) * kGroupBytes);
        const auto group = [groups](u32 length) { return CodeGroup::At(groups, length); };
        u32 code = 0;
        for (u32 length = 1; length <= kLongestCode; ++length) {
            code = code << 1 | Bit();
            u32 longer = length + 1;
            while (longer <= kLongestCode && !group(longer).used) {
                ++longer;
            }
            const CodeGroup codes = group(length);
            // If two-bit codes start at 00 and three-bit ones at 100, the bits 01 are below 100 >>
            // 1 = 10 and end here, while 10 goes on to a third bit.
            if (codes.used && (longer > kLongestCode || code < group(longer).firstCode >> (longer - length))) {
                const size_t entry = (codes.firstSymbol + code - codes.firstCode) * size_t{kSymbolBytes} + column;
                return entry < _tables.symbols.size() ? _tables.symbols[entry] : throw BadData{};
            }
        }
        throw BadData{};
    }

    const Memory& _memory;
    u32 _next;
    u32 _last;
    const HuffmanTables& _tables;
    u8 _byte = 0;
    u32 _bitsLeft = 0;
};

}  // namespace

class JpegDecoders::Engine {
public:
    Engine(Chip& chip, u32 id) : _chip(chip), _bank(kBanks[id]), _line(kFirstLine + id) {
        // The hook and the timer hold this, so an engine must stay where it is; JpegDecoders keeps
        // each behind a pointer.
        chip.registers.OnWrite(_bank, _bank + 0xFE, [this](const RegisterWrite& write) { OnWrite(write); });
    }

    Picture picture{};
    bool hung = false;

private:
    u32 Get(u32 offset) const { return _chip.registers.Peek(_bank + offset); }
    u32 GetAddress(u32 offset) const { return _chip.registers.PeekPair(_bank + offset); }

    void SetEvents(u32 events) {
        _chip.registers.Poke(_bank + kEvents, events);
        _chip.interrupts.Drive(_line, (events & ~Get(kEventMask)) != 0);
    }

    void OnWrite(const RegisterWrite& write) {
        switch (write.address - _bank) {
        case kShape:
            if (!BitOf(write.value, kOutOfResetBit)) {
                // The timer has to go with the state, or Work would run on an empty Run. The
                // tables, the picture and hung survive a reset.
                _chip.time.Cancel(_work);
                _run = {};
            }
            break;
        case kRegionWidth:
            // Kept in Run and not read from the register at the start, so a width written before a
            // reset no longer counts.
            _run.regionWidth = write.value;
            break;
        case kEventClear:
            SetEvents(Get(kEvents) & ~write.value);
            break;
        case kControl:
            OnControl(write.value);
            _chip.registers.Poke(write.address, 0);
            break;
        }
    }

    void OnControl(u32 bits) {
        // One write may do everything, so the order matters: Start copies the quantisers that
        // LoadTables brings, and Schedule needs the outcome of all the steps before it.
        if (BitOf(bits, kLoadTablesBit)) {
            LoadTables();
        }
        if (BitOf(bits, kStartBit)) {
            Start();
        }
        _run.lastPending |= BitOf(bits, kLastHalfBit);
        for (const u32 half : {0u, 1u}) {
            if (BitOf(bits, half == 0 ? kFirstHalfValidBit : kSecondHalfValidBit)) {
                _run.valid[half] = true;
                // The mark goes to the next half made valid, in this write or a later one, and is
                // used up by it. If one write validates both halves, the first takes it.
                if (std::exchange(_run.lastPending, false)) {
                    _run.lastHalf = half;
                }
            }
        }
        Schedule();
    }

    void LoadTables() {
        // Tables are copied, so memory may change after the load. One whose reload bit is 0 keeps
        // its former contents.
        const auto copy = [this](u32 start, u32 size) {
            const std::span<u8> bytes = _chip.memory.Dma(GetAddress(start), size, "the JPEG decoder's table load");
            return std::vector(bytes.begin(), bytes.end());
        };
        if (BitOf(Get(kMode), kReloadSymbolsBit)) {
            _huffman.symbols = copy(kSymbolTable, Get(kSymbolCount) * kSymbolBytes);
        }
        if (BitOf(Get(kMode), kReloadGroupsBit)) {
            _huffman.groups = copy(kGroupTable, kGroupTableBytes);
        }
        if (BitOf(Get(kMode), kReloadQuantisersBit)) {
            _quantisers = copy(kQuantiserTable, kQuantiserTableBytes);
        }
    }

    void Start() {
        const u32 shape = Get(kShape);
        const u32 scale = BitsOf(Get(kMode), kScaleLow, kScaleHigh);
        picture = {.lumaAcross = BitsOf(shape, kLumaAcrossLow, kLumaAcrossHigh) + 1,
                   .lumaDown = BitsOf(shape, kLumaDownBit, kLumaDownBit) + 1,
                   .components = BitOf(shape, kColourBit) ? 3u : 1u};
        // Width and height count blocks of 8 pixels. A width of 240 with two luma blocks across
        // makes 120 MCUs and 1920 output pixels, or 960 with a scale of 1.
        picture.mcusAcross = Get(kWidth) / picture.lumaAcross;
        picture.mcusDown = Get(kHeight) / picture.lumaDown;
        picture.outputWidth = _run.regionWidth.value_or(Get(kWidth)) * 8 >> scale;
        picture.outputHeight = Get(kHeight) * 8 >> scale;
        for (u32 component = 0; component < 3; ++component) {
            const u32 column = component == 2 && !BitOf(shape, kThreeQuantiserTablesBit) ? 1 : component;
            for (u32 entry = 0; entry < 64; ++entry) {
                // Rows and columns change places: entry 1 goes to 8 and entry 8 to 1. The
                // quantisers must be loaded by now, since at throws when they are not.
                picture.quantisers[component][entry % 8 * 8 + entry / 8] = _quantisers.at(entry * 4 + column);
            }
        }
        _run.running = true;
    }

    void Schedule() {
        // The busy flag keeps a second timer from being set while one is due. Halves may be
        // validated before the start; whichever comes last sets the timer.
        if (_run.running && !_run.busy && _run.valid[_run.half] && !hung) {
            _run.busy = true;
            _work = _chip.time.After(kHalfTime, [this] { Work(); });
        }
    }

    void Work() {
        _run.busy = false;
        try {
            BitOf(Get(kMode), kWordsFedBit) ? ReadWords() : ReadHuffmanStream();
        } catch (BadData) {
            Finish(kBadData);
            return;
        }
        // A block is in the list from its first word, so place must be 0 as well before the last
        // one is complete. The output is filled before the done event is raised.
        if (picture.blocks.size() == picture.BlockCount() && _run.place == 0) {
            WriteOutput();
            Finish(0);
        }
        Schedule();
    }

    void ReadHuffmanStream() {
        HuffmanStream stream(_chip.memory, GetAddress(kReadStart), GetAddress(kSecondHalfEnd), _huffman);
        const u32 interval = BitOf(Get(kShape), kRestartsBit) ? Get(kRestartInterval) * picture.BlocksPerMcu() : 0;
        for (size_t block = 0; block < picture.BlockCount(); ++block) {
            if (interval != 0 && block != 0 && block % interval == 0) {
                // With 4 MCUs of 6 blocks per interval, block 48 follows restart number 1, which
                // is marker 0xD1. DC differences count from 0 again after it.
                stream.Restart(static_cast<u32>(block / interval - 1));
                _run.predictors = {};
            }
            const u32 component = picture.ComponentOf(block);
            const u32 column = component == 2 && !BitOf(Get(kShape), kThreeHuffmanSetsBit) ? 1 : component;
            picture.blocks.push_back(stream.ReadBlock(column, _run.predictors[component]));
        }
    }

    void ReadWords() {
        const u32 start = kFirstHalfStart + kHalfStride * _run.half;
        const u32 first = GetAddress(start);
        const u32 size = GetAddress(start + kHalfEnd) + 1 - first;
        const std::span<u8> bytes = _chip.memory.Dma(first, size, "the JPEG decoder's input");
        // The last block is listed while its words are still coming, so place decides when to
        // stop. A block may go on in the other half, since place and the predictors are kept in
        // Run.
        for (u32 at = 0; at < size && (picture.blocks.size() < picture.BlockCount() || _run.place != 0); at += 4) {
            u32 word;
            std::memcpy(&word, &bytes[at], sizeof word);
            TakeWord(word);
        }
        const bool whole = picture.blocks.size() == picture.BlockCount() && _run.place == 0;
        // An unset lastHalf equals no half, so a picture that ends without a mark faults, as does
        // a marked half that falls short.
        if (whole != (_run.lastHalf == _run.half)) {
            Fault(whole ? "the JPEG decoder's input ends in a half that it was not told is the last"
                        : "the JPEG decoder was told that its input ends before the picture does");
        }
        _run.valid[_run.half] = false;
        SetEvents(Get(kEvents) | kFirstHalfRead << _run.half);
        _run.half ^= 1;
    }

    void TakeWord(u32 word) {
        if (_run.place == 0) {
            s16& predictor = _run.predictors[picture.ComponentOf(picture.blocks.size())];
            predictor = static_cast<s16>(predictor + SignExtend12(word));
            picture.blocks.push_back({predictor});
            // The word 0x8005 opens a block with a DC difference of 5.
            _run.place = word >> kRunShift == kDcMark ? 1 : throw BadData{};
        } else if (word == kEndOfBlockWord) {
            _run.place = 0;
        } else if ((_run.place += word >> kRunShift) < 64) {
            picture.blocks.back()[_run.place] = static_cast<s16>(SignExtend12(word));
            // From place 1, the word 0x2FFF puts -1 at 3 and moves on to 4. After coefficient 63
            // the place wraps to 0, so a full block needs no end word.
            _run.place = (_run.place + 1) % 64;
        } else {
            throw BadData{};
        }
    }

    void WriteOutput() {
        if (!BitOf(Get(kMode), kOutputOnChipBit)) {
            const u32 ring = Get(kRing);
            const u32 lines =
                BitOf(ring, kRingOutputBit) ? BitsOf(ring, kRingLinesLow, kRingLinesHigh) : picture.outputHeight;
            // Two bytes per pixel. With ring output, the ring's lines are filled once, whatever
            // the picture's height.
            const size_t size = size_t{picture.outputWidth} * lines * 2;
            std::ranges::fill(_chip.memory.Dma(GetAddress(kWriteStart), size, "the JPEG decoder's output"),
                              kOutputByte);
        }
    }

    void Finish(u32 errors) {
        _run.running = false;
        // Bad data sets the done bit too, so a failure shows as 0x005 among the events.
        SetEvents(Get(kEvents) | kDone | errors);
    }

    // What a reset clears.
    struct Run {
        bool running = false;
        bool busy = false;
        bool valid[2] = {};
        bool lastPending = false;  // for the next half made valid
        std::optional<u32> lastHalf;
        u32 half = 0;
        u32 place = 0;  // of the next coefficient in its block
        std::array<s16, 3> predictors{};
        std::optional<u32> regionWidth;
    };

    Chip& _chip;
    u32 _bank;
    u32 _line;
    HuffmanTables _huffman;
    std::vector<u8> _quantisers;
    Run _run;
    VirtualClock::Event _work;
};

u32 Picture::ComponentOf(size_t block) const {
    // An MCU holds its luma blocks first, then one of each chroma component: with 2x2 luma, places
    // 0 to 3 are component 0, 4 is 1 and 5 is 2.
    const u32 place = static_cast<u32>(block % BlocksPerMcu());
    return place < lumaAcross * lumaDown ? 0 : place - lumaAcross * lumaDown + 1;
}

JpegDecoders::JpegDecoders(Chip& chip)
    : _engines{std::make_unique<Engine>(chip, 0), std::make_unique<Engine>(chip, 1)} {}

// Defined where Engine is complete, which destroying the engines needs.
JpegDecoders::~JpegDecoders() = default;

const Picture& JpegDecoders::Decoded(u32 engine) const {
    return _engines[engine]->picture;
}

void JpegDecoders::Hang(u32 engine) {
    // This stops new timers only: work already due still runs. A reset does not undo it.
    _engines[engine]->hung = true;
}

}  // namespace vemo::sim

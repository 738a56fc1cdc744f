// A Huffman table, in the form that both the engine and the software decoder are set up from.
#pragma once

#include "jpd/jpeg/stream.h"

namespace vemo::jpd {

class HuffmanTable {
public:
    static constexpr u32 kMostSymbols = 255;

    // The codes of one length, which are consecutive.
    struct Group {
        u16 firstCode;
        u8 firstSymbol;
        u8 count;
    };

    // False when the counts ask for more codes of some length than there are. The symbols must match the counts.
    bool Define(const jpeg::HuffmanDefinition& definition);
    // Before the first Decode.
    void BuildLookUp();

    bool IsDefined() const { return _defined; }
    const Group& GroupOfLength(u32 length) const { return _groups[length - 1]; }
    std::span<const u8> Symbols() const { return {_symbols.data(), _symbolCount}; }

    // Bits that are no code read as symbol 0, which ends a block: so a scan that is cut short still comes to its end.
    u8 Decode(BitReader& bits) const {
        const u32 ahead = bits.Peek16();
        Code code = _lookUp[ahead >> (jpeg::kLongestCode - kLookUpBits)];
        if (code.length == 0) [[unlikely]] {
            code = FindLongCode(ahead);
        }
        bits.Drop(code.length);
        return code.symbol;
    }

private:
    static constexpr u32 kLookUpBits = 8;

    struct Code {
        u8 symbol;
        u8 length;
    };

    Code FindLongCode(u32 ahead) const;

    std::array<Group, jpeg::kLongestCode> _groups;
    std::array<u8, kMostSymbols> _symbols;
    u8 _symbolCount;
    bool _defined;
    bool _hasLookUp;
    std::array<Code, 1 << kLookUpBits> _lookUp;
};

}  // namespace vemo::jpd

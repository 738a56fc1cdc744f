#include "jpd/jpeg/huffman.h"

namespace vemo::jpd {

// The codes are those of T.81 Annex C.
bool HuffmanTable::Define(const jpeg::HuffmanDefinition& definition) {
    _defined = _hasLookUp = false;
    u32 code = 0;
    u32 symbols = 0;
    for (u32 length = 1; length <= jpeg::kLongestCode; ++length) {
        const u8 count = definition.counts[length - 1];
        _groups[length - 1] = {static_cast<u16>(code), static_cast<u8>(symbols), count};
        if (code + count > 1u << length) {
            return false;
        }
        code = (code + count) * 2;
        symbols += count;
    }
    std::ranges::copy(definition.symbols, _symbols.begin());
    _symbolCount = static_cast<u8>(symbols);
    _defined = true;
    return true;
}

void HuffmanTable::BuildLookUp() {
    if (!_defined || _hasLookUp) {
        return;
    }
    auto entry = _lookUp.begin();
    for (u8 length = 1; length <= kLookUpBits; ++length) {
        const Group& group = GroupOfLength(length);
        for (const u8 symbol : Symbols().subspan(group.firstSymbol, group.count)) {
            entry = std::fill_n(entry, 1 << (kLookUpBits - length), Code{symbol, length});
        }
    }
    std::fill(entry, _lookUp.end(), Code{});
    _hasLookUp = true;
}

HuffmanTable::Code HuffmanTable::FindLongCode(u32 ahead) const {
    for (u8 length = kLookUpBits + 1; length <= jpeg::kLongestCode; ++length) {
        const Group& group = GroupOfLength(length);
        const u32 place = (ahead >> (jpeg::kLongestCode - length)) - group.firstCode;
        if (place < group.count) {
            return {_symbols[group.firstSymbol + place], length};
        }
    }
    return {0, jpeg::kLongestCode};
}

}  // namespace vemo::jpd

/*
 * Snapshots the driver's globals during static initialization and puts them back on request. Two
 * Section objects, one for initialized and one for zeroed data, copy the words between their
 * markers when constructed, and ResetDriverGlobals writes both copies back.
 */
#include "image.h"

#include <vemo/types.h>

#include <vector>

#include "sim/core/fault.h"

namespace vemo::host {
namespace {

// The stretch also holds the sanitizer's red zones. Volatile keeps the loops from becoming a memcpy, which it checks.
class Section {
public:
    [[gnu::no_sanitize_address]] Section(char& begin, char& end) : _begin(reinterpret_cast<uintptr_t>(&begin)) {
        const uintptr_t last = reinterpret_cast<uintptr_t>(&end);
        if (last < _begin) {
            sim::Fatal("the driver's objects were not linked between their markers");
        }
        // Rounds up to a whole word: a start of 0x1001 gains 3 and becomes 0x1004. The length
        // below is rounded up too, so the last partial word is included.
        _begin += -_begin % sizeof(Word);
        _initial.resize((last - _begin + sizeof(Word) - 1) / sizeof(Word));
        const volatile Word* from = Words();
        for (Word& word : _initial) {
            word = *from++;
        }
    }

    // Copies raw words, so no destructor or constructor runs for what the globals held.
    [[gnu::no_sanitize_address]] void Restore() const {
        volatile Word* to = Words();
        const Word* from = _initial.data();
        for (size_t left = _initial.size(); left > 0; --left) {
            *to++ = *from++;
        }
    }

private:
    using Word = u32;

    volatile Word* Words() const { return reinterpret_cast<volatile Word*>(_begin); }

    uintptr_t _begin;
    std::vector<Word> _initial;
};

const Section kData(gDataBegin, gDataEnd);
const Section kZeroed(gZeroedBegin, gZeroedEnd);

}  // namespace

void ResetDriverGlobals() {
    kData.Restore();
    kZeroed.Restore();
}

}  // namespace vemo::host

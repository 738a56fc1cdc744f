/*
 * Keeps one list of MOPG windows per MOP, sorted by left edge, and derives from it where each
 * enabled window starts in the shared line buffer. A change to one window first updates the list
 * and then rewrites the starts for the whole MOP, because a window that moves or is switched can
 * shift the order of the others. The lists persist between calls and nothing here locks them, so
 * calls for the same MOP must not overlap.
 */
#include "disp/hal/vantor6/line_buffer.h"

#include <algorithm>

#include "disp/debug.h"

namespace vemo::disp {
namespace {

struct Entry {
    u32 window;
    u16 x = 0;
    bool enabled = false;
};

// Sorted by x. It has room for every window of a MOPG.
class WindowList {
public:
    std::span<Entry> Entries() { return {_entries.data(), _count}; }

    Entry* Find(u32 window) {
        const auto found = std::ranges::find(Entries(), window, &Entry::window);
        return found != Entries().end() ? &*found : nullptr;
    }

    // Goes before the first entry that is not further left, and replaces an earlier entry of its window.
    void Place(const Entry& entry) {
        // Taking out the old entry first leaves one entry per window, so the array suffices as
        // long as window numbers stay below kMopgWindowCount.
        if (Entry* earlier = Find(entry.window)) {
            std::copy(earlier + 1, _entries.data() + _count, earlier);
            --_count;
        }
        u32 at = _count++;
        for (; at > 0 && _entries[at - 1].x >= entry.x; --at) {
            _entries[at] = _entries[at - 1];
        }
        _entries[at] = entry;
    }

private:
    std::array<Entry, kMopgWindowCount> _entries{};
    u32 _count = 0;
};

constinit std::array<WindowList, kMopCount> gpMopgLbOdTbl;

// Enabled windows with the same left edge lie above one another, and share their place.
void _HalDispMopIfSetAllMopgLineBufVal(CmdqContext* context, u32 mop) {
    const Entry* previous = nullptr;
    u32 order = 0;
    u32 position = 0;
    for (const Entry& entry : gpMopgLbOdTbl[mop].Entries()) {
        if (entry.enabled) {
            // Disabled entries in between do not count. Enabled edges 0, 0 and 640 get the orders
            // 0, 0 and 1.
            if (previous != nullptr && previous->x != entry.x) {
                ++order;
            }
            MopWindow(context, {mop, LayerKind::Mopg}, entry.window).SetLineBufStr(entry.x, order);
            previous = &entry;
        }
        DISP_TRACE_TEXT(kTraceHal, "[%d] ID=%d, Win_st=%d, order=%d, attred=%d\n", position, entry.window, entry.x,
                        entry.enabled ? order : 0, entry.enabled);
        ++position;
    }
}

}  // namespace

void ListMopgWindow(u32 mop, u32 window) {
    WindowList& list = gpMopgLbOdTbl[mop];
    if (list.Find(window) != nullptr) {
        DISP_TRACE(kTraceHal, "%s %d, Port_id:%d has been initialized, reinit\n", window);
    }
    // The left edge defaults to 0, which puts the entry in front of all others.
    list.Place({window});
}

void _HalDispMopIfSetMopgLineBufOrder(CmdqContext* context, u32 mop, u32 window, u16 x, bool enabled) {
    WindowList& list = gpMopgLbOdTbl[mop];
    DISP_TRACE(kTraceHal, "%s %d, set MOPG_id=%d Hst=%d\n", window, x);
    DISP_TRACE(kTraceHal, "%s %d, MOPG num=%zu in use\n", list.Entries().size());
    list.Place({window, x, enabled});
    _HalDispMopIfSetAllMopgLineBufVal(context, mop);
}

void _HalDispMopIfSetMopgWinIsUsedForLbstart(CmdqContext* context, u32 mop, u32 window, bool enabled) {
    WindowList& list = gpMopgLbOdTbl[mop];
    DISP_TRACE(kTraceHal, "%s %d, MOPG num=%zu in use, set gop=%d, en=%d\n", list.Entries().size(), window, enabled);
    if (Entry* entry = list.Find(window)) {
        // The left edge stays, so the entry keeps its place in the sorted list.
        entry->enabled = enabled;
    }
    _HalDispMopIfSetAllMopgLineBufVal(context, mop);
}

}  // namespace vemo::disp

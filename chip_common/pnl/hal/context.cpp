/*
 * Keeps the panel instances in a fixed table of kContextCount entries, which exists only between
 * DrvPnlCtxInit and DrvPnlCtxDeInit. Taking an entry, looking one up and asking whether all are
 * free go through Find, which dereferences the table, so initialisation must have succeeded first.
 * An entry keeps its three records from one holder to the next; Reset only clears them and
 * rewrites the id and the mark.
 */
#include "pnl/hal/context.h"

#include <algorithm>

#include "pnl/hal/log.h"

namespace vemo::pnl {
namespace {

constinit Slot<std::array<PnlCtxEntry, kContextCount>> gstPnlCtxTbl;

template <typename Record>
bool Allocate(Owned<Record>& record, const char* name) {
    record = New<Record>();
    if (!record) {
        PNL_ERROR("[PNLCTX] %s %d, Allocate %s Ctx Fail\n", name);
    }
    return static_cast<bool>(record);
}

template <typename Predicate>
PnlCtxEntry* Find(Predicate predicate) {
    const auto place = std::ranges::find_if(*gstPnlCtxTbl, predicate);
    return place != gstPnlCtxTbl->end() ? &*place : nullptr;
}

// Runs on allocation and on release alike, so a new holder starts from cleared records.
void Reset(PnlCtxEntry& entry, bool used, s16 id) {
    entry.bUsed = used;
    entry.s16CtxId = id;
    Clear(*entry.pVemoCtx);
    Clear(*entry.pHalCtx);
    Clear(*entry.pHalUnifiedCtx);
}

}  // namespace

bool DrvPnlCtxInit() {
    if (gstPnlCtxTbl) {
        return true;
    }
    for (PnlCtxEntry& entry : gstPnlCtxTbl.Emplace()) {
        if (!Allocate(entry.pVemoCtx, "Vemo") || !Allocate(entry.pHalCtx, "Hal") ||
            !Allocate(entry.pHalUnifiedCtx, "Hal Unified")) {
            // One failed allocation drops the whole table, so a later call starts afresh instead
            // of finding it half filled.
            gstPnlCtxTbl.Reset();
            return false;
        }
    }
    return true;
}

bool DrvPnlCtxDeInit() {
    if (!gstPnlCtxTbl) {
        PNL_ERROR("%s %d, Pnl Ctx not Inited\n");
        return false;
    }
    gstPnlCtxTbl.Reset();
    return true;
}

bool PnlCtxIsInitialised() {
    return static_cast<bool>(gstPnlCtxTbl);
}

PnlCtxEntry* DrvPnlCtxAllocate(s16 id) {
    PnlCtxEntry* entry = Find([](const PnlCtxEntry& each) { return !each.bUsed; });
    if (entry != nullptr) {
        Reset(*entry, true, id);
        PNL_TRACE(kTraceContext, "[PNLCTX] %40s %d, Ctx Allocated, Id=%d\n", id);
    }
    return entry;
}

PnlCtxEntry* DrvPnlCtxGet(s16 id) {
    // Free entries carry the id -1, so without bUsed a search for -1 would match one.
    return Find([id](const PnlCtxEntry& each) { return each.bUsed && each.s16CtxId == id; });
}

bool DrvPnlCtxFree(PnlCtxEntry* entry) {
    if (entry == nullptr) {
        PNL_ERROR("[PNLCTX] %40s %d, CtxConfig is Empty\n");
        return false;
    }
    Reset(*entry, false, -1);
    return true;
}

bool DrvPnlCtxIsAllFree() {
    return Find([](const PnlCtxEntry& each) { return each.bUsed; }) == nullptr;
}

}  // namespace vemo::pnl

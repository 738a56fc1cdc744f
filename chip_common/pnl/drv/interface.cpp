// The exported functions: each translates its record and runs one query, or reads back what one stored.
#include "pnl/drv/interface.h"

#include <functional>

#include "base/caller.h"
#include "pnl/drv/translate.h"
#include "pnl/hal/log.h"
#include "pnl/hal/queries.h"

namespace vemo::pnl {
namespace {

// The callbacks in gpPnlCbTbl run only after HalPnlIfQuery has accepted the query. A failure there
// is logged here, while a false from Apply is passed on without a message.
bool _DrvPnlIfExecuteQuery(PnlCtxEntry* instance, Query query) {
    if (!HalPnlIfQuery(instance, query)) {
        PNL_ERROR("%s %d, Query Fail\n");
        return false;
    }
    return gpPnlCbTbl.Apply(*instance, query);
}

// A function with a single pointer to check passes it twice. The message is logged under `caller`,
// not under this helper.
bool AreGiven(const void* first, const void* second, Caller caller) {
    if (first == nullptr || second == nullptr) {
        VEMO_ERROR_AS(caller, "%s %d, Param Empty\n");
    }
    return first != nullptr && second != nullptr;
}

// The query works on a translated local copy, so the upper layer's record is never written. The
// copy ends with this call, so a pointer to it must not be kept.
template <typename Upper, typename Translate = std::identity>
bool Set(PnlCtxEntry* instance, QueryId id, const Upper* upper, Translate translate = {}, Caller caller = {}) {
    if (!AreGiven(instance, upper, caller)) {
        return false;
    }
    auto record = translate(*upper);
    return _DrvPnlIfExecuteQuery(instance, Query(id, record));
}

// The default translation of Get, for a record that is the same in both layers. A default argument
// is instantiated only where it is used, so a Get with its own translation may join two different
// types.
template <typename Record>
void Copy(const Record& stored, Record& upper) {
    upper = stored;
}

// Runs no query: the answer is what the context holds, not what the hardware reports.
template <typename Stored, typename Upper>
bool Get(PnlCtxEntry* instance, Stored PnlVemoCtx::*member, Upper* upper,
         void (*translate)(const Stored&, Upper&) = Copy<Upper>, Caller caller = {}) {
    if (!AreGiven(instance, upper, caller)) {
        return false;
    }
    // Unary * binds before .*, so this reads as (*instance->pVemoCtx).*member.
    translate(*instance->pVemoCtx.*member, *upper);
    return true;
}

bool DrvPnlIfDestroyInstance(PnlCtxEntry* instance) {
    if (!DrvPnlCtxFree(instance)) {
        PNL_ERROR("%s %d, DestroyInstance Fail\n");
        return false;
    }
    // Asked only after the free, so that this instance no longer counts. The last one to go takes
    // the register layer down; a failed free leaves it up.
    if (DrvPnlCtxIsAllFree()) {
        HalPnlIfDeInit();
    }
    return true;
}

PnlCtxEntry* DrvPnlIfCreateInstance(u32 linkType, s16 id) {
    // The steps run from left to right and stop at the first failure. Both initialisers run again
    // on every create, so they have to bear repeated calls.
    PnlCtxEntry* instance = DrvPnlCtxInit() && HalPnlIfInit() ? DrvPnlCtxAllocate(id) : nullptr;
    if (instance == nullptr) {
        PNL_ERROR("%s %d, CreateInstance Ctx Fail\n");
        return nullptr;
    }
    // The Init query carries no record, so the link type must be in the context before it runs.
    instance->pVemoCtx->enLinkType = linkType;
    if (!_DrvPnlIfExecuteQuery(instance, Query(QueryId::Init))) {
        // Gives the entry back, and shuts the register layer down again if no other instance is
        // live.
        DrvPnlIfDestroyInstance(instance);
        return nullptr;
    }
    return instance;
}

}  // namespace

PnlCtxEntry* DrvPnlIfGetInstance(s16 id) {
    // Before the contexts are initialised, the lookup is skipped and the answer is null.
    PnlCtxEntry* instance = PnlCtxIsInitialised() ? DrvPnlCtxGet(id) : nullptr;
    if (instance == nullptr) {
        PNL_ERROR("%s %d: No Instance Id=%d\n", id);
    }
    return instance;
}

bool DrvPnlIfSetClkConfig(PnlCtxEntry* instance, u32 clockCount) {
    // Only 0 passes. A count of 3 is logged as a size of 12 against the expected 0, and no query
    // runs.
    if (clockCount != 0) {
        PNL_ERROR("%s %d, Clk Num is not correct: Rate:%d != %zu, En:%d != %u", 0, sizeof(u32) * clockCount, 0,
                  clockCount);
        return false;
    }
    ClockConfig config{clockCount};
    return _DrvPnlIfExecuteQuery(instance, Query(QueryId::ClockSet, config));
}

bool DrvPnlIfGetClkConfig(PnlCtxEntry* instance, u32 clockCount) {
    // The record stays local, so the caller learns only whether the query succeeded.
    ClockConfig config{clockCount};
    if (!_DrvPnlIfExecuteQuery(instance, Query(QueryId::ClockGet, config))) {
        PNL_ERROR("%s %d, Get Clk Fail\n");
        return false;
    }
    return true;
}

}  // namespace vemo::pnl

using namespace vemo::pnl;

u32 VemoPnlCreateInstance(PnlCtxEntry** instance, u32 linkType) {
    return VemoPnlCreateInstanceEx(instance, linkType, 0);
}

// After a failed create `*instance` is null, so the caller is not left with an old handle. The
// bool results become 1 for success and 0 for failure, as in the other exported functions.
u32 VemoPnlCreateInstanceEx(PnlCtxEntry** instance, u32 linkType, s16 id) {
    if (!AreGiven(instance, instance, {})) {
        return false;
    }
    *instance = DrvPnlIfCreateInstance(linkType, id);
    return *instance != nullptr;
}

u32 VemoPnlDestroyInstance(PnlCtxEntry* instance) {
    return AreGiven(instance, instance, {}) && DrvPnlIfDestroyInstance(instance);
}

u32 VemoPnlSetParamConfig(PnlCtxEntry* instance, const VemoPnlParamConfig* config) {
    return Set(instance, QueryId::Param, config, _DrvPnlIfTransParamToHal);
}

u32 VemoPnlGetParamConfig(PnlCtxEntry* instance, VemoPnlParamConfig* config) {
    return Get(instance, &PnlVemoCtx::stParam, config, _DrvPnlIfTransParamToVemo);
}

u32 VemoPnlSetMipiDsiConfig(PnlCtxEntry* instance, const VemoPnlMipiDsiConfig* config) {
    return Set(instance, QueryId::MipiDsiParam, config, _DrvPnlIfTransMipiDsiConfigToHal);
}

u32 VemoPnlGetMipiDsiConfig(PnlCtxEntry* instance, VemoPnlMipiDsiConfig* config) {
    return Get(instance, &PnlVemoCtx::stMipiDsi, config, _DrvPnlIfTransMipiDsiConfigToVemo);
}

// The record has one form in both layers, so it is copied without translation.
u32 VemoPnlSetSscConfig(PnlCtxEntry* instance, const VemoPnlSscConfig* config) {
    return Set(instance, QueryId::Ssc, config);
}

u32 VemoPnlSetTimingConfig(PnlCtxEntry* instance, const VemoPnlTimingConfig* config) {
    return Set(instance, QueryId::Timing, config);
}

u32 VemoPnlGetTimingConfig(PnlCtxEntry* instance, VemoPnlTimingConfig* config) {
    return Get(instance, &PnlVemoCtx::stTiming, config);
}

u32 VemoPnlSetTestPatternConfig(PnlCtxEntry* instance, const VemoPnlTestPatConfig* config) {
    return Set(instance, QueryId::TestPattern, config);
}

u32 VemoPnlSetUnifiedParamConfig(PnlCtxEntry* instance, const VemoPnlUnifiedParamConfig* config) {
    return Set(instance, QueryId::UnifiedParam, config, _DrvPnlIfTransUnifiedParamToHal);
}

// Get cannot serve here: its member pointer reaches only into PnlVemoCtx, and the unified record
// is held through pHalUnifiedCtx.
u32 VemoPnlGetUnifiedParamConfig(PnlCtxEntry* instance, VemoPnlUnifiedParamConfig* config) {
    if (!AreGiven(instance, config, {})) {
        return false;
    }
    _DrvPnlIfTransUnifiedParamToVemo(*instance->pHalUnifiedCtx, *config);
    return true;
}

u32 VemoPnlSetPowerConfig(PnlCtxEntry* instance, const u8* on) {
    return Set(instance, QueryId::Power, on);
}

u32 VemoPnlGetPowerConfig(PnlCtxEntry* instance, u8* on) {
    return Get(instance, &PnlVemoCtx::u8Power, on);
}

u32 VemoPnlSetBackLightOnOffConfig(PnlCtxEntry* instance, const u8* on) {
    return Set(instance, QueryId::BackLightOnOff, on);
}

u32 VemoPnlGetBackLightOnOffConfig(PnlCtxEntry* instance, u8* on) {
    return Get(instance, &PnlVemoCtx::u8BackLightOn, on);
}

u32 VemoPnlSetBackLightLevelConfig(PnlCtxEntry* instance, const VemoPnlBackLightLevel* level) {
    return Set(instance, QueryId::BackLightLevel, level);
}

u32 VemoPnlGetBackLightLevelConfig(PnlCtxEntry* instance, VemoPnlBackLightLevel* level) {
    return Get(instance, &PnlVemoCtx::backLightLevel, level);
}

u32 VemoPnlSetDrvCurrentConfig(PnlCtxEntry* instance, const u16* drive) {
    return Set(instance, QueryId::Current, drive);
}

// Needs no instance, because one level holds for the whole panel driver.
u32 VemoPnlSetDebugLevel(const u32* level) {
    if (!AreGiven(level, level, {})) {
        return false;
    }
    _gu32PnlDbgLevel.Set(*level);
    return true;
}

// The answer of CamOsMemAlloc is passed on unchecked, so the caller tests it. The block goes back
// through DrvPnlOsMemRelease.
void* DrvPnlOsMemAlloc(u32 size) {
    return CamOsMemAlloc(size);
}

void DrvPnlOsMemRelease(void* block) {
    CamOsMemRelease(block);
}

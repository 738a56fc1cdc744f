/*
 * Carries a context from its registration with the device, through the firing and collecting of
 * its pictures, to its release. A fire prepares the picture through the context's encoder, adds it
 * to `firedTasks` and hands the job program to the device; the collection takes it off again, and
 * a release is refused until the count is back at 0. The context's lock covers this state, except
 * while a fire waits for its turn at the engine.
 */
#include "jpe/drv/context.h"

namespace vemo::jpe {
namespace {

constexpr auto kLog = LogRow::Jctx;
// The line number that the registration failure prints, which log readers match on.
constexpr u32 kRegisterFailLine = 173;

bool IsIdle(JpeContext& context) {
    const Guard guard(context.lock);
    if (context.firedTasks != 0) {
        VEN_ERROR(kLog, "release ctx(%d) with fired task:%d", context.id, context.firedTasks);
    }
    return context.firedTasks == 0;
}

// Lets go of the context's lock meanwhile: the picture that has the engine may be the context's own.
s32 FireUnlocked(JpeContext& context) {
    JobProgram& program = context.ops->_JpeJob();
    const Unguard unlocked(context.lock);
    return JpeDevLockAndFire(*context.device, program);
}

s32 Fire(JpeContext& context) {
    JpeOpsCB& ops = *context.ops;
    if (ops._EncBuff() != kOk || ops._EncConf(context.id) != kOk) {
        VEN_ERROR(kLog, "pJpeOpsCB->enc_buff err");
        return kFailed;
    }
    // Counted before the lock is let go of, so that a release that gets the lock during the wait
    // sees the picture and refuses.
    ++context.firedTasks;
    const s32 result = FireUnlocked(context);
    if (result != kOk) {
        VEN_ERROR(kLog, "JpeDevLockAndFire err");
        // No collection will come for a picture that was not fired, so its job and its place in
        // the count are given back here, with the lock held again.
        ops._JpeJob().job->Free();
        --context.firedTasks;
    }
    return result;
}

}  // namespace

JpeContext* JpeCtxAcquire(JpeDevice& device) {
    // The handle owns the context until Leak(), so each early return frees it together with its
    // encoder. Registration comes last because it makes the context visible to others.
    Counted<JpeContext> context = NewCounted<JpeContext>();
    if (!context) {
        VEN_ERROR(kLog, "> MEM_ALLC Fail ");
        return nullptr;
    }
    context->ops = JpeOpsAcquire();
    if (!context->ops) {
        VEN_ERROR(kLog, "> JpeOpsAcquire Fail ");
        return nullptr;
    }
    if (const s32 id = JpeDevRegister(device, *context); id < 0) {
        VEN_ERROR(kLog, "%s:%d JpeDevRegister Fail, id=%d", __func__, kRegisterFailLine, id);
        return nullptr;
    }
    return context.Leak();
}

bool _JpeCtxRelease(JpeContext& context) {
    if (!IsIdle(context)) {
        return false;
    }
    // Clearing the slot takes the table's lock, so a walk by ForEachContext has either finished
    // with this context or no longer finds it when the memory goes.
    JpeDevUnregister(*context.device, context);
    DeleteCounted(&context);
    return true;
}

s32 JpeCtxEncFireAndReturn(JpeContext& context) {
    const CountedCall call(context.fires);
    const Guard guard(context.lock);
    const s32 result = Fire(context);
    if (result != kOk) {
        context.ops->RepeatHeader();
    }
    return result;
}

CollectedJob JpeCtxEncPostProc(JpeContext& context) {
    const CountedCall call(context.collections);
    const Guard guard(context.lock);
    const CollectedJob collected = JpeDevUnlockAfterEncDone(*context.device, context.id);
    if (collected.size != 0) {
        context.ops->_EncDone(collected.size);
    } else {
        VEN_ERROR(kLog, "call enc done  encsize %x", collected.size);
    }
    // Without a job there is nothing to take off. The count is unsigned, so lowering it from 0
    // would wrap it, and the context could not be released.
    if (collected.status != JobStatus::NotFound) {
        --context.firedTasks;
    }
    return collected;
}

JobStatus JpeCtxCheckInstanceStatus(JpeContext& context) {
    const Guard guard(context.lock);
    const EngineProgress progress = JpeDevCheckIosStatus(*context.device, context.id);
    if (progress.status == JobStatus::Done || !progress.contextEncoding) {
        // No real position equals kNoPosition, so the first check of the next picture cannot look
        // like a stall.
        context.lastPosition = JpeContext::kNoPosition;
        return progress.status;
    }

    const hal::MacroblockPosition now = progress.position;
    const hal::MacroblockPosition before = std::exchange(context.lastPosition, now);
    // A stall takes two checks in a row at the same macroblock: (5, 3) and then (5, 3) again is
    // one, (5, 3) and then (6, 3) is not. At (0, 0), or in the row after the last, the engine may
    // rest, so an unchanged position there proves nothing.
    const bool betweenPictures =
        now == hal::MacroblockPosition{0, 0} || std::cmp_equal(now.y, context.ops->Size().MacroblockRows());
    if (betweenPictures || now != before) {
        return progress.status;
    }
    VEN_NOTICE(kLog, "JpeCtxCheckInstanceStatus Timeout MbPosX %d MbPosY %d CtxMbX %d CtxMby %d", now.x, now.y,
               before.x, before.y);
    return JobStatus::Stalled;
}

}  // namespace vemo::jpe

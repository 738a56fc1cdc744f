#include "jpe/drv/ios.h"

#include "base/log.h"
#include "jpe/hal/job.h"
#include "vcodec/fixed_math.h"

namespace vemo::jpe {
namespace {

constexpr auto kLog = LogRow::Jios;

// Two numbers further apart than there are jobs lie on either side of the wrap.
constexpr bool HasFinished(s32 number, s32 lastFinished) {
    const bool wrapped = vcodec::iAbs(number - lastFinished) > s32{kMostContexts * kJobsPerContext};
    return wrapped ? number > lastFinished : number <= lastFinished;
}

hal::RegisterDump ReadDump(const Job& job) {
    const MappedBuffer& region = job.dump->memory;
    hal::RegisterDump dump;
    Flush(job.flush, region.data, region.size);
    std::memcpy(&dump, region.data, sizeof dump);
    return dump;
}

}  // namespace

Counted<JpeIos> JpeIosAcquire() {
    Counted<JpeIos> ios = NewCounted<JpeIos>();
    if (!ios) {
        VEN_ERROR(kLog, "%s, allc pJpeIos fial", __func__);
    }
    return ios;
}

s32 JpeIos::_SetBank(u32 cpuAddress) {
    const u32 address = AddressOfCpu(cpuAddress);
    if (!IsOnBus(address)) {
        return kFailed;
    }
    const Guard guard(_lock);
    _engine.Attach(address);
    _engine.ForgetJobs();
    return kOk;
}

s32 JpeIos::_EncFire(JobProgram& program) {
    if (BankAddress() == 0) {
        VEN_ERROR(kLog, "%s, no register bank", __func__);
        return kFailed;
    }
    Job& job = *program.job;
    const bool throughQueue = program.queue != nullptr;
    VEN_DEBUG(kLog, "CtxId %x, pEncQ %p, pDumpReg %p", job.contextId, &job, job.dump);
    Enqueue(job, throughQueue);

    program.shadow.Attach(BankAddress(), throughQueue ? program.commands.Get() : nullptr);
    hal::ResetEngine(program.shadow, job.inputMode);
    if (!hal::HalJpeSetQTable(program.shadow, program.tables)) {
        VEN_ERROR(kLog, "HalJpeSetQTable fail, y_table=%p, c_table=%p", program.tables.luma.data(),
                  program.tables.chroma.data());
        Withdraw(job);
        return kFailed;
    }
    hal::StartJob(program.shadow, job.bitstreamAddress, job.bitstreamSize, job.number);
    return kOk;
}

void JpeIos::Enqueue(Job& job, bool throughQueue) {
    const Guard guard(_lock);
    job.number = std::exchange(_nextNumber, NumberAfter(_nextNumber));
    _previousThroughQueue = std::exchange(_throughQueue, throughQueue);
    _encoding.Append(job);
}

// The number goes back too: a run of failures would otherwise open a gap that looks like the wrap.
void JpeIos::Withdraw(const Job& job) {
    const Guard guard(_lock);
    _encoding.Remove(job);
    _done.Remove(job);
    _nextNumber = job.number;
    _throughQueue = _previousThroughQueue;
}

EngineState JpeIos::State() {
    const Guard guard(_lock);
    return _result.state;
}

s32 JpeIos::_AddOutBuff(u32 address, u32 size) {
    if (BankAddress() == 0) {
        VEN_PRINT(kLog, vcodec::kLogError, "[ven-e]", "JpeIos 0x%x uBaseAddr 0x%x, error address", AddressBits(this),
                  BankAddress());
        return kFailed;
    }
    const Guard guard(_lock);
    const hal::JobState current = _engine.Job();
    if (!current.pending) {
        VEN_ERROR(kLog, "Add buf when hw idle!");
        return kFailed;
    }
    for (Job* job : _encoding) {
        if (job->number == current.number) {
            job->bitstreamAddress = address;
            job->bitstreamSize = size;
        }
    }
    _engine.SetOutputBuffer(address, size);
    return kOk;
}

s32 JpeIos::_EncCancel() {
    const Guard guard(_lock);
    const hal::JobState current = _engine.Job();
    if (!current.pending) {
        VEN_WARN(kLog, "cancel with hw idle");
        return kOk;
    }
    if (_encoding.IsEmpty()) {
        VEN_PRINT(kLog, vcodec::kLogDebug, "[ven-d]", "%s, encodingQueue empty", __func__);
        return kFailed;
    }
    Job& oldest = **_encoding.begin();
    if (_throughQueue) {
        // The dump region will show whether the engine got to the end.
        oldest.drop |= !oldest.dump->Exists();
        _engine.MaskDoneInterrupt();
    } else {
        _engine.ReleaseImiInput();
        oldest.drop = true;
        _engine.EndJob(current.number);
    }
    return kOk;
}

void JpeIos::MoveFinishedJobs() {
    const hal::JobState current = _engine.Job();
    const s32 lastFinished = current.number - (current.pending ? 1 : 0);
    const auto hasFinished = [lastFinished](const Job* job) { return HasFinished(job->number, lastFinished); };
    for (Job* job : _encoding) {
        if (hasFinished(job)) {
            VEN_INFO(kLog, "mv uCurEncodeNum %x(%x %x) to done", job->number, lastFinished, current.pending);
            _done.Append(*job);
        }
    }
    _encoding.RemoveIf(hasFinished);
}

EngineProgress JpeIos::_CheckStatus(u32 contextId) {
    const Guard guard(_lock);
    MoveFinishedJobs();
    const bool encoding = _encoding.FirstOf(contextId) != nullptr;
    JobStatus status = encoding ? JobStatus::Encoding : JobStatus::Ok;
    if (const Job* done = _done.FirstOf(contextId)) {
        status = done->drop ? JobStatus::Dropped : JobStatus::Done;
    }
    if (status == JobStatus::Dropped) {
        VEN_DEBUG(kLog, "the Done pEncQ need drop");
    }
    return {status, !_encoding.IsEmpty(), encoding, _engine.Position()};
}

Job* JpeIos::TakeFinishedJob(u32 contextId) {
    const Guard guard(_lock);
    MoveFinishedJobs();
    Job* job = _done.FirstOf(contextId);
    if (job != nullptr) {
        _done.Remove(*job);
    }
    return job;
}

CollectedJob JpeIos::_EncDone(u32 contextId) {
    Job* job = TakeFinishedJob(contextId);
    if (job == nullptr) {
        VEN_ERROR(kLog, "not found any done task for inst(%d)", contextId);
        return {.status = JobStatus::NotFound};
    }
    CollectedJob collected{JobStatus::Ok, job->accumulatedBytes, job->headerSize, job->holdsFireLock};
    if (job->dump->Exists()) {
        const hal::RegisterDump dump = ReadDump(*job);
        if (dump.firstWord != 0 && dump.lastWord != 0) {
            collected.size += job->PieceSize(hal::BytesBetween(dump.firstWord, dump.lastWord, dump.lastWordBytes));
        } else {
            VEN_ERROR(kLog, "%s, num%x, dump reg outbuf ptr empty (%x, %x)", __func__, job->number, dump.lastWord,
                      dump.firstWord);
            job->drop = true;
        }
        VEN_INFO(kLog, "_EncDone pEncQ=%p, pstDumpReg=%p, pstDumpReg=0x%x, %x, %x, %x.", job, job->dump,
                 job->dump->memory.address, dump.lastWordBytes, dump.firstWord, dump.lastWord);
    }
    if (job->drop) {
        VEN_ERROR(kLog, "this Done EncQ need drop");
        collected.status = JobStatus::Dropped;
    }
    job->Free();
    return collected;
}

QueueCounts JpeIos::Counts(u32 contextId) {
    const Guard guard(_lock);
    return {_encoding.Count(), _done.Count(), _encoding.CountOf(contextId), _done.CountOf(contextId), _result.state};
}

}  // namespace vemo::jpe

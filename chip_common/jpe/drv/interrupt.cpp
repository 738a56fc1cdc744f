// The engine's interrupt. Each one serves a single cause, the most urgent.
#include "jpe/drv/ios.h"

namespace vemo::jpe {
namespace {

constexpr auto kLog = LogRow::Jios;

}  // namespace

InterruptResult JpeIos::_IsrFunc() {
    const Guard guard(_lock);
    _result.state = Serve(_engine.InterruptStatus());
    return _result;
}

EngineState JpeIos::Serve(u16 status) {
    // The next job in a command queue may have cleared the cause already.
    if ((status & hal::kAllCauses) == 0) {
        VEN_ERROR(kLog, "isr out for cmdq");
        return EngineState::Done;
    }
    const hal::JobState current = _engine.Job();
    if (_encoding.IsEmpty()) {
        _engine.WithdrawBarrierInterrupt();
        _engine.Acknowledge(hal::kAllCauses);
        VEN_INFO(kLog, "isr out for empty Q");
        return EngineState::Done;
    }
    const u32 scanBytes = _engine.BytesWritten();
    VEN_INFO(kLog, "Interrupt: 0x%x 0x%x", status, current.number);

    if ((status & hal::kImiOverflow) != 0) {
        VEN_WARN(kLog, "IMI OFlow");
        _engine.Acknowledge(hal::kImiOverflow);
        DropJobsUpTo(current.number);
        return EngineState::Dropped;
    }
    if ((status & hal::kPictureDone) != 0) {
        _engine.WithdrawBarrierInterrupt();
        _engine.Acknowledge(hal::kPictureDone);
        ReportDone(current, scanBytes);
        return EngineState::Done;
    }
    if ((status & hal::kFirstBufferFull) != 0) {
        _engine.Acknowledge(hal::kFirstBufferFull);
        if (!ReportPiece("full", current.number, scanBytes)) {
            VEN_NOTICE(kLog, "isr full0 out for num(%u) miss match", current.number);
            return EngineState::Error;
        }
        VEN_NOTICE(kLog, "Outputbuf0 full! ");
        return EngineState::BufferFull;
    }
    if ((status & hal::kSecondBufferFull) != 0) {
        _engine.Acknowledge(hal::kSecondBufferFull);
        VEN_NOTICE(kLog, "Outputbuf1 full!");
        return EngineState::BufferFull;
    }
    if ((status & hal::kResetDone) != 0) {
        _engine.Acknowledge(hal::kResetDone);
        if (!ReportPiece("rst", current.number, scanBytes)) {
            VEN_WARN(kLog, "isr rst0 out for num(%u) miss match", current.number);
            return EngineState::Error;
        }
        return EngineState::ResetDone;
    }
    _engine.Acknowledge(hal::kAllCauses);
    VEN_NOTICE(kLog, "ErrIrq:0x%x Sz:%d Sts:%d", status, scanBytes, Raw(EngineState::Error));
    return EngineState::Error;
}

// An overflow may have begun while the job before was still running.
void JpeIos::DropJobsUpTo(u8 number) {
    for (const JobQueue* queue : {&_encoding, &_done}) {
        for (Job* job : *queue) {
            if (job->number == number || job->number == NumberBefore(number)) {
                VEN_ERROR(kLog, "drop isr ctx%u, num %u", job->contextId, job->number);
                job->drop = true;
            }
        }
    }
}

void JpeIos::ReportDone(hal::JobState current, u32 scanBytes) {
    u8 number = current.number;
    if (!_throughQueue) {
        _engine.EndJob(number);
    } else if (current.pending) {
        // The queue has gone on to the next job.
        number = NumberBefore(number);
    }

    Job* job = FindForInterrupt("done", _done, number);
    if (job == nullptr) {
        job = FindForInterrupt("done", _encoding, number);
    }
    if (job == nullptr) {
        VEN_INFO(kLog, "isr done out for num(%u) miss match", number);
        return;
    }
    Report(*job, job->PieceSize(scanBytes));
    // The pointers may be the next job's by now, so the last piece is taken from the dump where there is one.
    if (!job->dump->Exists()) {
        job->accumulatedBytes += _result.pieceSize;
    }
}

bool JpeIos::ReportPiece(const char* kind, u8 number, u32 scanBytes) {
    Job* job = FindForInterrupt(kind, _encoding, number);
    if (job == nullptr) {
        return false;
    }
    Report(*job, job->PieceSize(scanBytes));
    job->accumulatedBytes += _result.pieceSize;
    return true;
}

Job* JpeIos::FindForInterrupt(const char* kind, const JobQueue& queue, u8 number) const {
    for (Job* job : queue) {
        VEN_INFO(kLog, "%s isr encQnum %u, reg num %u, encoding %u", kind, job->number, number, &queue == &_encoding);
        if (job->number == number) {
            return job;
        }
    }
    return nullptr;
}

void JpeIos::Report(const Job& job, u32 pieceSize) {
    _result.contextId = job.contextId;
    _result.lumaAddress = job.lumaAddress;
    _result.pieceAddress = job.PieceAddress();
    _result.pieceSize = pieceSize;
}

}  // namespace vemo::jpe

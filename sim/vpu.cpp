/*
 * Models a video processor that the driver runs through registers: a write to the core start boots
 * it, and a doorbell write runs one command, both through Answer. Coding commands only queue a job
 * on an instance; Resume schedules it on the virtual clock, Work carries it out, and Finish stores
 * a result and raises an interrupt. The driver then reads the result with a query, which frees its
 * place in the queue. An instance works on one job at a time, and interrupts wait in _interrupts
 * until the driver has acknowledged the one on show.
 */
#include "sim/vpu.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace vemo::sim {
namespace {

constexpr u32 kWindow = 0x1F345200;
constexpr u32 kBridgeResets = RegisterAtPhysical(0x1F2C5284);

enum Register : u32 {
    kFioControl = 0x020,
    kFioData = 0x024,
    kDoorbell = 0x038,
    kInterruptClear = 0x03C,
    kInterruptStatus = 0x044,
    kInterruptEnable = 0x048,
    kInterruptReason = 0x04C,
    kResetRequest = 0x050,
    kCodeAddress = 0x068,
    kCoreStart = 0x06C,
    kBusy = 0x070,
    kBusState = 0x078,
    kConfig = 0x098,
    kCommand = 0x100,
    kOption = 0x104,
    kSuccess = 0x108,
    kFailReason = 0x10C,
    kInstance = 0x110,
    kQueueStatus = 0x1E0,
    kEmptyInstances = 0x1E4,
    kDoneInstances = 0x1E8,
    kVlcInstances = 0x1F0,
    kOtherInstance = 0x1FC,
};

// The arguments of INIT_VPU, which a wake-up repeats in part.
constexpr u32 kBootCodeAddress = 0x110;  // as in kCodeAddress
constexpr u32 kBootTempAddress = 0x11C;
constexpr u32 kBootTempSize = 0x120;
constexpr u32 kBootSramSize = 0x128;
constexpr u32 kBootTaskCount = 0x140;
constexpr u32 kBootTaskAddress = 0x144;
constexpr u32 kBootLogAddress = 0x148;
constexpr u32 kBootInfoAddress = 0x150;
constexpr u32 kBootTaskSize = 0x154;
constexpr u32 kBootControlClock = 0x160;
// Boot asks for this whole range, though it reads only the signature at its start.
constexpr u32 kCodeBytes = 0x80000;
constexpr u32 kInfoBytes = 136;
constexpr u32 kRunningAt = 0x1234;  // any program counter but 0

// The arguments of CREATE_INSTANCE.
constexpr u32 kWorkAddress = 0x114;
constexpr u32 kWorkSize = 0x118;
constexpr u32 kRingAddress = 0x11C;
constexpr u32 kRingSize = 0x120;

// The arguments of SET_FRAMEBUF, a group of up to eight frame buffers at a time.
constexpr u32 kFirstGroup = 3;  // bit of kOption
constexpr u32 kLastGroup = 4;   // bit of kOption
constexpr u32 kMapOption = 0x118;
constexpr u32 kLinearSet = 28;  // bit of kMapOption, whose bits 0 to 15 hold the stride
constexpr u32 kPictureSize = 0x11C;
constexpr u32 kGroup = 0x120;  // the last index of the group in bits 0 to 10
// Larger sets of frame buffers arrive in several commands, with the first and last group marked in
// kOption.
constexpr u32 kGroupSize = 8;
constexpr u32 kFirstPlanes = 0x134;  // luma, Cb, Cr or luma table, chroma table
constexpr u32 kPlaneBytes = 16;
constexpr u32 kFirstMotionVectors = 0x1B4;
constexpr u32 kSubSampledAddress = 0x12C;
constexpr u32 kSubSampledSize = 0x130;
constexpr u32 kTaskAddress = 0x1D4;
constexpr u32 kTaskSize = 0x1D8;
constexpr u32 kInplace = 0x1DC;  // the in-place mode in bits 0 to 15

// What the debug queries and GET_VPU_INFO answer.
constexpr u32 kDebugWord = 0x114;
constexpr u32 kFirstInfoWord = 0x118;
constexpr u32 kLastInfoWord = 0x140;
constexpr u32 kProductName = 0x11C;
constexpr u32 kProductNameText = 0x56505530;  // "VPU0"

// The one indirect register that the driver waits on for more than an idle bus.
constexpr u32 kFioAddressBits = 0xFFF;
constexpr u32 kVceStatus = 0x308;
constexpr u32 kBusIdle = 0x3F;

// Counts an instance's jobs and its unread results together.
constexpr u32 kQueueDepth = 3;
constexpr u32 kImageSignature = 0xB007C0DE;
constexpr u32 kLogHeaderBytes = 64;
constexpr u32 kEndOfChain = 0xFFFFFFFF;

constexpr u32 AddressOf(u32 offset) {
    return RegisterAtPhysical(kWindow + offset);
}

// Copies bytes, because an offset needn't be a multiple of four: log records follow each other
// without padding.
void PutWord(std::span<u8> bytes, u32 offset, u32 value) {
    std::memcpy(&bytes[offset], &value, sizeof value);
}

}  // namespace

// Names the register that shows, as a bit for each instance, whom an interrupt concerns. A result
// of 0 means that the reason has no such list, and its single instance goes to kOtherInstance.
u32 Vpu::ListOf(u32 reason) {
    if (reason == kBitstream) {
        return kEmptyInstances;
    }
    if (reason == kVlc) {
        return kVlcInstances;
    }
    return (reason & (kError | kParametersSet | kPicture | kSequence)) != 0 ? u32{kDoneInstances} : 0;
}

Vpu::Vpu(Chip& chip) : _chip(chip) {
    Set(kConfig, 1 << 16);
    Set(kBusState, 0x40);
    Hook(kDoorbell, [this](u32) { Answer([this] { return Running() ? Command() : kUnknown; }); });
    Hook(kCoreStart, [this](u32) { Answer([this] { return Boot(); }); });
    // Stops the processor but keeps its instances and their queues, unlike the bridge reset below,
    // which calls Halt.
    Hook(kResetRequest, [this](u32 blocks) {
        if (blocks != 0) {
            Set(kProgramCounter, 0);
        }
    });
    // The driver first clears the list of the reason on show, then writes here. While instances
    // are left in the list the reason stays and the line remains up; once it is gone,
    // UpdateInterrupt can show the next one.
    Hook(kInterruptClear, [this](u32) {
        const u32 list = ListOf(Get(kInterruptReason));
        if (list == 0 || Get(list) == 0) {
            Set(kInterruptReason, 0);
        }
        UpdateInterrupt();
    });
    // Every bus is idle, and every indirect access complete.
    Hook(kFioControl, [this](u32 request) {
        Set(kFioData, (request & kFioAddressBits) == kVceStatus ? 1 : kBusIdle);
        Set(kFioControl, request | 1u << 31);
    });
    chip.registers.OnWrite(kBridgeResets, [this](const RegisterWrite& write) {
        if ((write.value & 0xFE) != 0) {
            Halt();
        }
    });
}

// Builds the smallest image that Boot accepts: the signature in front and filler behind. The size
// must reach past the end of the interface text, and a version longer than 18 characters is partly
// overwritten by it.
std::vector<u8> Vpu::FirmwareImage(const std::string& version, const std::string& interface, size_t size) {
    std::vector<u8> image(size, 0x5A);
    PutWord(image, 0, kImageSignature);
    std::ranges::copy(version, &image[0x1008]);
    std::ranges::copy(interface, &image[0x1008 + 18]);
    return image;
}

u32 Vpu::Get(u32 offset) const {
    return _chip.registers.Peek(AddressOf(offset));
}

void Vpu::Set(u32 offset, u32 value) {
    _chip.registers.Poke(AddressOf(offset), value);
}

void Vpu::Hook(u32 offset, std::function<void(u32)> action) {
    _chip.registers.OnWrite(AddressOf(offset), [action](const RegisterWrite& write) { action(write.value); });
}

// Takes a copy of the argument registers, which later commands overwrite while a job is still
// waiting in its queue.
Vpu::Registers Vpu::Arguments() const {
    Registers arguments;
    for (u32 offset = kOption; offset < kQueueStatus; offset += 4) {
        arguments[offset] = Get(offset);
    }
    return arguments;
}

// Boots and commands share one count, by which a fault is placed. A fault without a reason leaves
// kBusy and the results untouched, as if the processor had hung; one with a reason is reported
// instead of running the command.
void Vpu::Answer(const std::function<u32()>& command) {
    const bool faulty = ++commands == _fault.at;
    if (faulty && !_fault.reason) {
        return;
    }
    const u32 refusal = faulty ? *_fault.reason : command();
    // Looked up after the command, so that the counts include its effect. Two jobs and one unread
    // result give 3 << 16 | 1 = 0x30001. An instance that was just destroyed leaves the register
    // alone.
    if (const auto instance = _instances.find(Get(kInstance) & 0xFFFF); instance != _instances.end()) {
        const u32 results = instance->second.results.size();
        Set(kQueueStatus, (instance->second.jobs.size() + results) << 16 | results);
    }
    Set(kSuccess, refusal == kTaken);
    Set(kFailReason, refusal);
    Set(kBusy, 0);
}

// Serves both a cold start and a wake-up. Only kInitVpu throws away the instances and restarts the
// log; any other command keeps them and just sets the processor running again.
u32 Vpu::Boot() {
    u32 signature = 0;
    std::memcpy(&signature, _chip.memory.Dma(Get(kCodeAddress), kCodeBytes, "VPU code").data(), sizeof signature);
    if (signature != kImageSignature || Get(kBootCodeAddress) != Get(kCodeAddress) || Get(kBootSramSize) == 0) {
        return kUnknown;
    }
    _chip.memory.Dma(Get(kBootTempAddress), Get(kBootTempSize), "VPU temporary area");
    if (Get(kCommand) == kInitVpu) {
        Halt();
        ++boots;
        _chip.memory.Dma(Get(kBootTaskAddress), Get(kBootTaskCount) * Get(kBootTaskSize), "VPU tasks");
        PutWord(_chip.memory.Dma(Get(kBootInfoAddress), kInfoBytes, "VPU information"), 0, Get(kBootControlClock));
        _logAddress = Get(kBootLogAddress);
        _logRecords = _logEnd = 0;
    }
    // Comes after Halt, which sets the program counter to 0.
    Set(kProgramCounter, kRunningAt);
    return kTaken;
}

void Vpu::Halt() {
    for (const auto& [index, instance] : _instances) {
        // The pending event holds a reference to the instance, so it must be cancelled before the
        // map is cleared. An idle instance passes an empty event.
        _chip.time.Cancel(instance.working.value_or(VirtualClock::Event{}));
    }
    _instances.clear();
    _interrupts.clear();
    for (const u32 offset :
         {kProgramCounter, u32{kInterruptReason}, u32{kEmptyInstances}, u32{kDoneInstances}, u32{kVlcInstances}}) {
        Set(offset, 0);
    }
    UpdateInterrupt();
}

// Commands that concern the whole processor come first, because they must work without a valid
// instance number. From the lookup on, an unknown number is refused with kUnknown.
u32 Vpu::Command() {
    const u32 command = Get(kCommand);
    const u32 option = Get(kOption);
    if (command == kSleepVpu || (command == kQuery && option == kDebugFlush)) {
        return kTaken;
    }
    if (command == kQuery && option == kDebugStatus) {
        AppendToLog("status: " + std::to_string(_instances.size()) + " instances");
        return kTaken;
    }
    if (command == kQuery && option == kVpuInfo) {
        // Eleven words, all 0 except the product name.
        for (u32 offset = kFirstInfoWord; offset <= kLastInfoWord; offset += 4) {
            Set(offset, offset == kProductName ? kProductNameText : 0);
        }
        return kTaken;
    }
    const u32 index = BitsOf(Get(kInstance), 0, 15);
    if (command == kCreateInstance) {
        return CreateInstance(index, BitsOf(Get(kInstance), 16, 31));
    }
    const auto found = _instances.find(index);
    if (found == _instances.end()) {
        return kUnknown;
    }
    Instance& instance = found->second;
    switch (command) {
    case kDestroyInstance:
        // A refusal leaves the instance in place. The condition relies on kTaken being 0.
        if (const u32 refusal = Stop(instance)) {
            return refusal;
        }
        _instances.erase(found);
        return kTaken;
    case kSetFrameBuffers:
        RegisterFrameBuffers(instance);
        return kTaken;
    case kQuery:
        return Query(instance);
    default:
        return instance.encoder ? EncoderCommand(instance, command) : DecoderCommand(instance, command);
    }
}

// Odd modes encode and modes below 2 are H.265, so mode 1 is an H.265 encoder and mode 2 a decoder
// of the other kind. An index in use is overwritten, after its pending event has been cancelled.
u32 Vpu::CreateInstance(u32 index, u32 mode) {
    Instance& instance = _instances[index];
    _chip.time.Cancel(instance.working.value_or(VirtualClock::Event{}));
    instance = {.index = index, .encoder = mode % 2 == 1, .h265 = mode < 2, .work = Get(kWorkAddress)};
    _chip.memory.Dma(instance.work, Get(kWorkSize), "VPU work buffer");
    // The ring starts empty, with both pointers at its beginning.
    instance.ring = instance.read = instance.write = Get(kRingAddress);
    instance.ringSize = Get(kRingSize);
    return kTaken;
}

u32 Vpu::Query(Instance& instance) {
    switch (const u32 option = Get(kOption)) {
    case kResult: {
        if (instance.results.empty()) {
            return kNotReady;
        }
        // Copied out before the pop destroys it. Results leave in the order in which their jobs
        // finished, one for each query.
        const Registers result = instance.results.front();
        instance.results.pop_front();
        return Report(result);
    }
    case kDebugInfo:
        return Report({{kDebugWord, 7}});
    default:
        return instance.encoder ? EncoderQuery(instance, option) : DecoderQuery(instance, option);
    }
}

// Refuses while a job is running or a result is unread, so the driver must fetch its results
// first. A suspended job doesn't count as running and is dropped with the rest of the queue.
u32 Vpu::Stop(Instance& instance) {
    if (instance.working || !instance.results.empty()) {
        return kStillRunning;
    }
    instance.jobs.clear();
    instance.waits = Waits::Nothing;
    return kTaken;
}

u32 Vpu::Report(Registers result) {
    // Gives the hook a chance to change the values before they reach the registers.
    if (tamper) {
        tamper(result);
    }
    for (const auto& [offset, value] : result) {
        Set(offset, value);
    }
    return kTaken;
}

void Vpu::RegisterFrameBuffers(Instance& instance) {
    const bool first = BitOf(Get(kOption), kFirstGroup);
    const bool last = BitOf(Get(kOption), kLastGroup);
    // The register holds the index of the last buffer in the whole set. An index of 10 means that
    // this group brings buffers 8 to 10, from 10 % 8 + 1 = 3.
    const u32 count = BitsOf(Get(kGroup), 0, 10) % kGroupSize + 1;
    const auto plane = [this](u32 slot, u32 index) { return Get(kFirstPlanes + kPlaneBytes * slot + 4 * index); };
    if (BitOf(Get(kMapOption), kLinearSet)) {
        instance.poolStride = BitsOf(Get(kMapOption), 0, 15);
        instance.poolSize = Get(kPictureSize);
        if (first) {
            instance.pool.clear();
        }
        // A first group with an index of 0 brings no buffers; it only sets stride and size and
        // empties the pool.
        const bool announcement = first && Get(kGroup) == 0;
        for (u32 slot = 0; !announcement && slot < count; ++slot) {
            instance.pool.push_back({plane(slot, 0), plane(slot, 1)});
        }
        return;
    }
    if (first) {
        instance.buffersInUse.clear();
    }
    for (u32 slot = 0; slot < count; ++slot) {
        // In place, the last frame buffers are empty.
        if (const u32 luma = plane(slot, 0); luma != 0 || BitsOf(Get(kInplace), 0, 15) == 0) {
            instance.buffersInUse.insert(instance.buffersInUse.end(), {luma, plane(slot, 1)});
        }
        instance.buffersInUse.insert(instance.buffersInUse.end(),
                                     {plane(slot, 2), plane(slot, 3), Get(kFirstMotionVectors + 4 * slot)});
    }
    if (instance.encoder) {
        _chip.memory.Dma(Get(kTaskAddress), Get(kTaskSize), "VPU task buffer");
        _chip.memory.Dma(Get(kSubSampledAddress), Get(kSubSampledSize) * count, "VPU sub-sampled pictures");
    }
    // Only a job that waits for frame buffers goes on here. For an instance in any other state
    // Resume does nothing.
    if (last) {
        Resume(instance, Waits::FrameBuffers);
    }
}

// Unread results take up places too: with two jobs and one result the queue is full, and a third
// job is refused until the driver fetches the result.
u32 Vpu::Enqueue(Instance& instance, Job job) {
    if (instance.jobs.size() + instance.results.size() >= kQueueDepth) {
        return kQueueFull;
    }
    instance.jobs.push_back(std::move(job));
    Resume(instance);
    return kTaken;
}

// Starts the front job if the instance is idle and waits for exactly what has now arrived. A job
// that was suspended is still in front, so it runs through Work again.
void Vpu::Resume(Instance& instance, Waits awaited) {
    if (instance.working || instance.jobs.empty() || instance.waits != awaited) {
        return;
    }
    instance.waits = Waits::Nothing;
    instance.working = _chip.time.After(instance.jobs.front().command == kCodePicture ? 2ms : 1ms, [this, &instance] {
        // When stalled, the job neither finishes nor clears working, so the instance stays busy
        // and Stop refuses it.
        if (!stalled) {
            // Reset before the work, because Finish calls Resume for the next job, and Resume
            // returns at once while working is set.
            instance.working.reset();
            Work(instance);
        }
    });
}

void Vpu::Work(Instance& instance) {
    // The reference is good until Finish removes the job from the queue.
    Job& job = instance.jobs.front();
    _chip.memory.Dma(instance.work, 1, "VPU work buffer");
    if (job.command == kCodePicture) {
        // Each registered address goes through the memory model before a picture is coded, though
        // the data isn't used here.
        for (const u32 address : instance.buffersInUse) {
            _chip.memory.Dma(address, 1, "VPU reference buffer");
        }
    }
    if (instance.encoder) {
        Encode(instance, job);
    } else {
        Decode(instance, job);
    }
}

// The job stays at the front of the queue, and nothing runs on this instance until Resume is
// called with the same wait.
void Vpu::Suspend(Instance& instance, Waits waits, u32 reason) {
    instance.waits = waits;
    RaiseInterrupt(reason, instance.index);
}

void Vpu::Finish(Instance& instance, Registers result, u32 reason) {
    // Seven time stamps, three counts apart.
    for (u32 stamp = 0; stamp < 7; ++stamp) {
        result[kFirstTimeStamp + 4 * stamp] = 3 * stamp;
    }
    // An insert doesn't replace existing keys, so these values only fill in what the job left out.
    result.insert({{kWarnings, 0}, {kErrorReason, 0}, {kResultGood, 1}});
    instance.results.push_back(std::move(result));
    instance.jobs.pop_front();
    // The flag is used up by the first finished picture; other reasons leave it set. The result is
    // stored already, so a query made on the interrupt finds it.
    RaiseInterrupt(reason == kPicture && std::exchange(abandonNextPicture, false) ? kError : reason, instance.index);
    Resume(instance);
}

void Vpu::RaiseInterrupt(u32 reason, u32 instance) {
    // A disabled reason is dropped, not kept: enabling it later doesn't bring the interrupt back.
    if ((Get(kInterruptEnable) & reason) != 0) {
        _interrupts.emplace_back(reason, instance);
        UpdateInterrupt();
    }
}

void Vpu::UpdateInterrupt() {
    // A new reason is shown only after the last one was cleared, so the driver can't miss one.
    if (Get(kInterruptReason) == 0 && !_interrupts.empty()) {
        const auto [reason, first] = _interrupts.front();
        const u32 list = ListOf(reason);
        u32 instances = 0;
        // Gathers neighbours with the same reason into one interrupt, but stops at a second one
        // for the same instance, as a bit can't count two. Pictures of instances 0, 2 and 0 show a
        // list of 5 first, and the last one waits. Instance numbers must be below 32.
        do {
            instances |= 1u << _interrupts.front().second;
            _interrupts.pop_front();
        } while (list != 0 && !_interrupts.empty() && _interrupts.front().first == reason &&
                 !BitOf(instances, _interrupts.front().second));
        Set(list != 0 ? list : kOtherInstance, list != 0 ? instances : first);
        Set(kInterruptReason, reason);
    }
    Set(kInterruptStatus, Get(kInterruptReason) != 0);
    _chip.interrupts.Drive(kInterruptLine, Get(kInterruptReason) != 0);
}

// A record has 16 bytes in front, with its number, length and the offset of the next record, and
// then the text with its closing zero. "status: 2 instances" takes 16 + 19 + 1 = 36 bytes. A
// record that doesn't fit is left out and uses up no number.
void Vpu::AppendToLog(const std::string& text) {
    const std::span<u8> area = LogArea();
    const u32 length = 16 + text.size() + 1;
    if (kLogHeaderBytes + _logEnd + length > area.size()) {
        return;
    }
    const std::span<u8> records = area.subspan(kLogHeaderBytes);
    PutWord(records, _logEnd, ++_logRecords);
    PutWord(records, _logEnd + 4, length);
    PutWord(records, _logEnd + 8, kEndOfChain);
    std::memcpy(&records[_logEnd + 16], text.c_str(), text.size() + 1);
    // The first record after a boot has no predecessor, and _lastRecord may still hold an offset
    // from the log before it.
    if (_logRecords > 1) {
        PutWord(records, _lastRecord + 8, _logEnd);
    }
    // Offsets count from the end of the log header, as do the links between records.
    _lastRecord = std::exchange(_logEnd, _logEnd + length);

    // The header is written again with each record, so that its count stays in step.
    PutWord(area, 0, _logAddress);
    PutWord(area, 8, _logAddress + kLogHeaderBytes);
    PutWord(area, 20, kLogBytes);
    PutWord(area, 36, 0xAA55);
    PutWord(area, 48, _logRecords);
}

}  // namespace vemo::sim

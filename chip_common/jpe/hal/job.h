// The register program of one picture.
#pragma once

#include "jpe/hal/picture.h"
#include "jpe/hal/shadow.h"

namespace vemo::jpe::hal {

// What the engine leaves in the dump region at the end of a job.
struct RegisterDump {
    u8 reserved[7];
    u8 lastWordBytes;
    u32 firstWord;
    u32 lastWord;
};
static_assert(offsetof(RegisterDump, firstWord) == 8);

// The bytes from one word of the output to another, of which the last may be partly filled.
constexpr u32 BytesBetween(u32 firstWord, u32 lastWord, u32 lastWordBytes) {
    constexpr u32 kWordBytes = 4;
    return kWordBytes * (lastWord - firstWord) + lastWordBytes % kWordBytes + 1;
}

// Puts a picture's values into the shadow, and writes nothing.
void StageJob(Shadow& shadow, const SizeConfig& size, const InputConfig& input, const RestartConfig& restart,
              u32 dumpAddress);

// These three play a staged job, in this order. The tables fail when their port does not answer.
void ResetEngine(Shadow& shadow, InputMode mode);
[[nodiscard]] bool HalJpeSetQTable(Shadow& shadow, const QuantTables& tables);
void StartJob(Shadow& shadow, u32 outputAddress, u32 outputSize, u8 number);

// Also lets a job go on that has filled its buffer.
void SetOutputBuffer(Shadow& shadow, u32 address, u32 size);

// Queues the wait for the running job, and the writes that mark it as done and raise its interrupt.
[[nodiscard]] bool QueueBarrier(CmdqInterface& queue);

}  // namespace vemo::jpe::hal

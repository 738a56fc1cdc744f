// Register dumps for the kernel log and for /proc. They take no lock.
#pragma once

#include "base/page_writer.h"
#include "vcodec/hal/vpu_types.h"

namespace vemo::vcodec {

enum class LogPhase : u32 { End = 0, Start = 1, Timeout = 2 };

constexpr u32 kResetLogCode = 0x10000;  // logged like a command

// The log of one command: its name and the host-interface registers, and for some the state of the whole VPU.
void codec3_log(u32 core, u32 code, LogPhase phase);
void codec3_make_log(u32 core, const char* name, LogPhase phase);

inline void LogCommand(const VpuCodecInstance& instance, u32 code, LogPhase phase) {
    if (instance.loggingEnable != 0) {
        codec3_log(instance.coreIdx, code, phase);
    }
}

// The products whose registers the dumps know.
constexpr bool IsKnownProduct(u32 productId) {
    return productId >= 2 && productId <= 7;
}

void codec3_print_vpu_status(u32 core);
void vfw_vcpu_status(u32 core);
void vfw_vcore_status(u32 core);
void vfw_bpu_status(u32 core);
void print_busy_timeout_status(u32 core);
void codec3_print_vpu_status_dec(u32 core);
void codec3_print_vpu_status_enc(u32 core);
void PrintVfwDecSppStatus(u32 core);

// The registers of the firmware's processor, for /proc/khe/fw_info.
void ShowControlProcessor(PageWriter& page);

// Registers that lie two windows deep. A read that gets no answer gives kUnreadable, or -2 for a VCE register.
u32 codec3_irb_read_register(u32 core, u32 index, u32 number);
void codec3_irb_write_register(u32 core, u32 index, u32 number, u32 value);
u32 ReadRegVCE(u32 core, u32 engine, u32 address);
u32 WriteRegVCE(u32 core, u32 engine, u32 address, u32 value);

}  // namespace vemo::vcodec

// The log of commands, and the dumps of the VPU's processors that go with it.
#include "vcodec/hal/vantor6/status_dump.h"

#include "vcodec/hal/firmware.h"
#include "vcodec/hal/vantor6/host_registers.h"

namespace vemo::vcodec {
namespace {

constexpr LogRow kLog = LogRow::Dbg;

struct CommandName {
    u32 code;
    const char* name;
};

constexpr CommandName kCommandNames[] = {
    {INIT_VPU, "INIT_VPU"},
    {WAKEUP_VPU, "WAKEUP_VPU"},
    {SLEEP_VPU, "SLEEP_VPU"},
    {CREATE_INSTANCE, "CREATE_INSTANCE"},
    {FLUSH_INSTANCE, "FLUSH INSTANCE"},
    {DESTROY_INSTANCE, "DESTROY_INSTANCE"},
    {INIT_SEQ, "DEC INIT_SEQ"},
    {SET_FRAMEBUF, "SET_FRAMEBUF"},
    {DEC_PIC, "DEC_PIC(ENC_PIC)"},
    {ENC_SET_PARAM, "ENC_SET_PARAM"},
    {QUERY, "QUERY"},
    {UPDATE_BS, "UPDATE_BS"},
};

constexpr Range kHostRegisters{0x000, 0x200};
constexpr Range kVceRegisters{0x000, 0x200};
constexpr Range kMibRegisters{0x110, 0x118};

// Behind the fio window: the bit processor, and the windows onto its MIB and onto the VCE.
constexpr Range kBpuRegisters{0x8000, 0x8100};
constexpr u32 kBpuCounter = 0x8018;
constexpr u32 kBpuBusy = 0x8030;
constexpr u32 kBpuStack[] = {0x8080, 0x8084};
constexpr u32 kEngineSpacing = 0x1000;
constexpr u32 kIrbAddress = 0x8074;
constexpr u32 kIrbData = 0x8078;
constexpr u32 kIrbStatus = 0x807C;
constexpr u32 kIrbRead = 0x110000;
constexpr u32 kFirstEngine = 0x8000;
constexpr u32 kVceAddress = 0x300;
constexpr u32 kVceData = 0x304;
constexpr u32 kVceStatus = 0x308;
constexpr Bits kVceWriteIndex{0, 14};
constexpr u32 kVceReadFailed = static_cast<u32>(-2);
constexpr u32 kIndirectPolls = 100;

constexpr u32 kSelectForReading = 0x200;  // in VHI_VCPU_REG_INDEX
constexpr u32 kGeneralRegisters = 16;
constexpr u32 kCounterSamples = 20;
constexpr u32 kProcCounterSamples = 10;

struct SpecialRegister {
    const char* label;  // null for one that is read but not shown
    bool endsLine;
};

constexpr SpecialRegister kSpecialRegisters[] = {
    {"CR0: ", false}, {"CR1: ", true}, {"ML:  ", false}, {"MH:  ", true}, {nullptr, false},
    {"LR:  ", true},  {"PC:  ", true}, {"SR:  ", true},  {"SSP: ", true},
};

const char* NameOf(u32 code) {
    const auto found = std::ranges::find(kCommandNames, code, &CommandName::code);
    return found != std::end(kCommandNames) ? found->name : "ANY_CMD";
}

u32 ReadProcessorRegister(u32 core, u32 number) {
    codec3_write_register(core, VHI_VCPU_REG_INDEX.offset, number | kSelectForReading);
    return codec3_read_register(core, VHI_VCPU_REG_DATA.offset);
}

// Hands each register to `show` with its label and whether it ends a line.
template <typename Show>
void VisitProcessorRegisters(u32 core, Show show) {
    u32 number = 0;
    for (; number < kGeneralRegisters; ++number) {
        show("", ReadProcessorRegister(core, number), number % 4 == 3);
    }
    for (const SpecialRegister& special : kSpecialRegisters) {
        const u32 value = ReadProcessorRegister(core, number++);
        if (special.label != nullptr) {
            show(special.label, value, special.endsLine);
        }
    }
}

u32 ReadFirstVce(u32 core, u32 address) {
    return ReadRegVCE(core, 0, address);
}

void PrintBpuCounter(u32 core) {
    VEN_INFO(kLog, "[+] BPU REG Dump");
    for (u32 sample = 0; sample < kCounterSamples; ++sample) {
        VEN_ERROR(kLog, "BITPC = 0x%08x", codec3_fio_read_register(core, kBpuCounter));
    }
}

void PrintMibAndVce(u32 core) {
    VEN_INFO(kLog, "[-] BPU REG Dump");
    VEN_INFO(kLog, "[+] MIB REG Dump");
    for (u32 number = kMibRegisters.first; number < kMibRegisters.end; ++number) {
        VEN_ERROR(kLog, "MIB 0x%08x Core0=0x%08x", number, codec3_irb_read_register(core, 0, number));
    }
    VEN_INFO(kLog, "[-] MIB REG Dump");
    VEN_INFO(kLog, "[+] VCE REG Dump Core0");
    DumpRegisters(core, kVceRegisters, ReadFirstVce);
    VEN_INFO(kLog, "[-] VCE REG Dump");
}

}  // namespace

void DumpRegisters(u32 core, Range range, u32 (*read)(u32 core, u32 address)) {
    for (u32 address = range.first; address < range.end && LogEnabled(kLog, kLogInfo); address += 16) {
        const std::array<u32, 4> line{read(core, address), read(core, address + 4), read(core, address + 8),
                                      read(core, address + 12)};
        VEN_INFO(kLog, "0x%04xh: 0x%08x 0x%08x 0x%08x 0x%08x", address, line[0], line[1], line[2], line[3]);
    }
}

void PrintBanner(const char* title) {
    VEN_INFO(kLog, "%s", kRule);
    VEN_INFO(kLog, "%s", title);
    VEN_INFO(kLog, "%s", kRule);
}

void codec3_log(u32 core, u32 code, LogPhase phase) {
    if (core != kCore) {
        return;
    }
    if (const u32 productId = VfwVpuGetProductId(); !IsKnownProduct(productId)) {
        VEN_ERROR(kLog, "Unknown product id : %08x", productId);
        return;
    }
    codec3_make_log(core, NameOf(code), phase);
    DumpRegisters(core, kHostRegisters, codec3_read_register);
    if (code == INIT_VPU || code == CREATE_INSTANCE || code == kResetLogCode) {
        codec3_print_vpu_status(core);
    }
}

void codec3_make_log(u32 core, const char* name, LogPhase phase) {
    const u32 instance = kLowHalf.Get(codec3_read_register(core, VHI_CMD_INSTANCE_INFO.offset));
    if (phase == LogPhase::Start) {
        VEN_INFO(kLog, "\n**%s start(%d)", name, instance);
    } else if (phase == LogPhase::Timeout) {
        VEN_INFO(kLog, "\n**%s timeout(%d)", name, instance);
    } else {
        VEN_INFO(kLog, "\n**%s end(%d)", name, instance);
    }
}

void codec3_print_vpu_status(u32 core) {
    vfw_vcpu_status(core);
    vfw_vcore_status(core);
    vfw_bpu_status(core);
    VEN_INFO(kLog, "%s", kRule);
}

void vfw_vcpu_status(u32 core) {
    PrintBanner(
        "------                            VCPU STATUS                                                     -----");
    VEN_INFO(kLog, "[+] VCPU REG Dump");
    VisitProcessorRegisters(core, [](const char* label, u32 value, bool endsLine) {
        VEN_PRINT(kLog, kLogInfo, "[ven-i]", "%s0x%08x%s", label, value, endsLine ? "\n" : "\t");
    });
    for (u32 sample = 0; sample < kCounterSamples; ++sample) {
        VEN_ERROR(kLog, "PC=0x%x", codec3_read_register(core, VHI_VCPU_PC.offset));
    }
    VEN_INFO(kLog, "[-] VCPU REG Dump");
}

void vfw_vcore_status(u32 core) {
    PrintBpuCounter(core);
    DumpRegisters(core, kBpuRegisters, codec3_fio_read_register);
    PrintMibAndVce(core);
}

void vfw_bpu_status(u32 core) {
    PrintBpuCounter(core);
    VEN_ERROR(kLog, "BIT_BUSY Core0=0x%08x ", codec3_fio_read_register(core, kBpuBusy));
    for (u32 depth = 0; depth < std::size(kBpuStack); ++depth) {
        VEN_ERROR(kLog, "stack[%d] Core0=0x%08x", depth, codec3_fio_read_register(core, kBpuStack[depth]));
    }
    PrintMibAndVce(core);
}

void print_busy_timeout_status(u32 core) {
    vfw_vcpu_status(core);
}

void ShowControlProcessor(PageWriter& page) {
    page.Append("\n----VCPU STATUS-----\n");
    VisitProcessorRegisters(kCore, [&](const char* label, u32 value, bool endsLine) {
        const bool general = *label == '\0';
        page.Printf("%s0x%08x%s", label, value, general ? " " : "");
        if (endsLine || !general) {
            page.Append(endsLine ? "\n" : "\t");
        }
    });
    for (u32 sample = 0; sample < kProcCounterSamples; ++sample) {
        const u32 counter = Read(VHI_VCPU_PC);
        page.Printf("PC=0x%x LR=0x%x\n", counter, Read(VHI_VCPU_LR));
    }
}

u32 codec3_irb_read_register(u32 core, u32 index, u32 number) {
    const u32 base = index * kEngineSpacing;
    codec3_fio_write_register(core, base + kIrbAddress, number | kIrbRead);
    for (u32 poll = 0; poll < kIndirectPolls; ++poll) {
        if (Bit(0).Get(codec3_fio_read_register(core, base + kIrbStatus)) != 0) {
            return codec3_fio_read_register(core, base + kIrbData);
        }
    }
    return kUnreadable;
}

void codec3_irb_write_register(u32 core, u32 index, u32 number, u32 value) {
    const u32 base = index * kEngineSpacing;
    codec3_fio_write_register(core, base + kIrbData, value);
    codec3_fio_write_register(core, base + kIrbAddress, number);
}

u32 ReadRegVCE(u32 core, u32 engine, u32 address) {
    const u32 base = kFirstEngine + engine * kEngineSpacing;
    codec3_fio_write_register(core, base + kVceStatus, 0);
    codec3_fio_write_register(core, base + kVceAddress, base + address / sizeof(u32));
    if (codec3_fio_read_register(core, base + kVceStatus) != 1) {
        VEN_ERROR(kLog, "failed to read VCE register: %d, 0x%04x", engine, address);
        return kVceReadFailed;
    }
    return codec3_fio_read_register(core, base + kVceData);
}

u32 WriteRegVCE(u32 core, u32 engine, u32 address, u32 value) {
    const u32 base = kFirstEngine + engine * kEngineSpacing;
    codec3_fio_write_register(core, base + kVceStatus, 0);
    codec3_fio_write_register(core, base + kVceData, value);
    codec3_fio_write_register(core, base + kVceAddress, kVceWriteIndex.Put(address / sizeof(u32)));
    for (u32 poll = 0; poll < kIndirectPolls; ++poll) {
        if (const u32 status = codec3_fio_read_register(core, base + kVceStatus); status != kUnreadable) {
            return status;
        }
        VEN_ERROR(kLog, "failed to write VCE register: 0x%04x", address);
    }
    return kUnreadable;
}

}  // namespace vemo::vcodec

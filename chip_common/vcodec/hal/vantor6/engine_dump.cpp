// Dumps of the blocks that only a decoder or only an encoder uses.
#include <span>

#include "vcodec/hal/vantor6/host_registers.h"
#include "vcodec/hal/vantor6/status_dump.h"
#include "vcodec/log.h"

namespace vemo::vcodec {
namespace {

constexpr LogRow kLog = LogRow::Dbg;

constexpr HostReg kStreamFlags{0x120};
constexpr Range kDecoderEntropy{0x6000, 0x6800};

struct Section {
    const char* opening;
    Range range;
    const char* closing;
};

constexpr Section kEncoderSections[] = {
    {"[+] VCPU DMA Dump", {0x2000, 0x2020}, "[-] VCPU DMA Dump"},
    {"[+] VCPU HOST REG Dump", {0x3000, 0x3100}, "[-] VCPU HOST REG Dump"},
    {"[+] VCPU ENT ENC REG Dump", {0x6800, 0x7000}, "[-] VCPU ENT ENC REG Dump"},
    {"[+] VCPU HOST MEM Dump", {0x7000, 0x7100}, "[-] VCPU SPP Dump"},
};

struct NamedRegister {
    u32 address;
    const char* label;
};

constexpr NamedRegister kStreamParser[] = {
    {0x5000, "C_SDMA_LOAD_CMD    = "}, {0x5004, "C_SDMA_AUTO_MODE  = "},  {0x5008, "C_SDMA_START_ADDR  = "},
    {0x500C, "C_SDMA_END_ADDR   = "},  {0x5010, "C_SDMA_ENDIAN     = "},  {0x5014, "C_SDMA_IRQ_CLEAR  = "},
    {0x5018, "C_SDMA_BUSY       = "},  {0x501C, "C_SDMA_LAST_ADDR  = "},  {0x5020, "C_SDMA_SC_BASE_ADDR = "},
    {0x5400, "C_SHU_INIT = "},         {0x5404, "C_SHU_SEEK_NXT_NAL = "}, {0x540C, "C_SHU_SATUS = "},
};

constexpr NamedRegister kVceWholeRegisters[] = {
    {0xA6C, "VCE_LF_PARAM"},      {0xB1C, "VCE_BIN_WDMA_CUR_ADDR"}, {0xB20, "VCE_BIN_PIC_PARAM"},
    {0xB24, "VCE_BIN_WDMA_BASE"}, {0xB28, "VCE_BIN_WDMA_END"},
};

// A write to the first picks what the last shows.
constexpr u32 kVcePipeState = 0xBA0;
constexpr u32 kVceBufferState = 0xBA4;
constexpr u32 kVcePosition = 0xBA8;
constexpr u32 kVceSelected = 0xBBC;
constexpr u32 kCommonView = 0;
constexpr u32 kMotionView = 2;

struct NamedField {
    const char* name;
    Bits bits;
};

constexpr NamedField kPipeFields[] = {
    {"subblok_done", {23, 30}}, {"pipe_on[4]", Bit(20)},   {"cur_s2ime", {16, 19}},
    {"cur_pipe", {12, 15}},     {"pipe_on[3:0]", {8, 11}},
};

constexpr NamedField kBufferFields[] = {
    {"i_avc_rdo_debug", Bit(31)}, {"curbuf_prp", {25, 28}},   {"curbuf_s2", {21, 24}},
    {"curbuf_s0", {17, 20}},      {"cur_s2ime_sel", Bit(16)}, {"cur_mvp", {14, 15}},
    {"cmd_ready", Bit(13)},       {"rc_ready", Bit(12)},      {"pipe_cmd_cnt", {9, 11}},
};

constexpr NamedField kPositionFields[] = {
    {"cur_prp_dma_state", {20, 22}},
    {"cur_prp_state", {18, 19}},
    {"main_ctu_xpos", {9, 17}},
    {"main_ctu_ypos", {0, 8}},
};

constexpr NamedField kMotionFields[] = {
    {"s2fme_info_full", Bit(26)},    {"ime_cmd_ref_full", Bit(25)},  {"ime_cmd_ctb_full", Bit(24)},
    {"ime_load_info_full", Bit(23)}, {"mvp_nb_info_full", Bit(22)},  {"ime_final_mv_full", Bit(21)},
    {"ime_mv_full", Bit(20)},        {"cur_fme_fsm[3:0]", {16, 19}}, {"cur_s2me_fsm[3:0]", {12, 15}},
    {"cur_s2mvp_fsm[3:0]", {8, 11}}, {"cur_ime_fsm[3:0]", {4, 7}},   {"cur_sam_fsm[3:0]", {0, 3}},
};

void PrintField(const char* name, u32 value) {
    VEN_ERROR(kLog, "\t- %-22s:  0x%x", name, value);
}

void PrintFields(std::span<const NamedField> fields, u32 word) {
    for (const NamedField& field : fields) {
        PrintField(field.name, field.bits.Get(word));
    }
}

void PrintVceEncoderState(u32 core) {
    for (const NamedRegister& whole : kVceWholeRegisters) {
        PrintField(whole.label, ReadRegVCE(core, 0, whole.address));
    }
    VEN_ERROR(kLog, "---------------Common Debug INFO-----------------");
    WriteRegVCE(core, 0, kVcePipeState, kCommonView);
    PrintFields(kPipeFields, ReadRegVCE(core, 0, kVcePipeState));

    const u32 buffers = ReadRegVCE(core, 0, kVceBufferState);
    const auto done = [&](u8 stage) { return Bit(stage).Get(buffers); };
    PrintFields(kBufferFields, buffers);
    VEN_ERROR(kLog, "\t- subblok_done    :  LF_PARAM 0x%x SFU 0x%x LF 0x%x RDO 0x%x IMD 0x%x FME 0x%x IME 0x%x",
              done(6), done(5), done(4), done(3), done(2), done(1), done(0));
    PrintFields(kPositionFields, ReadRegVCE(core, 0, kVcePosition));

    VEN_ERROR(kLog, "----------- MODE 2 : ----------");
    WriteRegVCE(core, 0, kVcePipeState, kMotionView);
    PrintFields(kMotionFields, ReadRegVCE(core, 0, kVceSelected));
}

}  // namespace

void codec3_print_vpu_status_dec(u32 core) {
    PrintBanner("------                           Decoder only                             -----");
    VEN_INFO(kLog, "[+] VCPU ENT DEC REG Dump");
    DumpRegisters(core, kDecoderEntropy, codec3_fio_read_register);
    VEN_INFO(kLog, "[-] VCPU ENT DEC REG Dump");
}

void codec3_print_vpu_status_enc(u32 core) {
    constexpr const char* kDoubleRule = "==========================================";

    PrintBanner(
        "------                           Encoder only                                                         -----");
    VEN_ERROR(kLog, "BS_OPT: 0x%08x", codec3_read_register(core, kStreamFlags.offset));
    for (const Section& section : kEncoderSections) {
        VEN_ERROR(kLog, "%s", section.opening);
        DumpRegisters(core, section.range, codec3_fio_read_register);
        VEN_ERROR(kLog, "%s", section.closing);
    }
    VEN_ERROR(kLog, "vce run flag = %d", codec3_read_register(core, VHI_DONE_INST.offset));
    for (const char* line : {kRule, "------                            VCE DUMP(ENC)                           -----",
                             kRule, kDoubleRule}) {
        VEN_ERROR(kLog, "%s", line);
    }
    VEN_ERROR(kLog, "[+] VCE REG Dump VCORE_IDX : %d", 0);
    VEN_ERROR(kLog, "%s", kDoubleRule);
    VEN_ERROR(kLog, "---------------DisplayVceEncReadVCE-----------------");
    PrintVceEncoderState(core);
}

void PrintVfwDecSppStatus(u32 core) {
    for (const NamedRegister& parser : kStreamParser) {
        VEN_ERROR(kLog, "%s0x%x", parser.label, codec3_fio_read_register(core, parser.address));
    }
}

}  // namespace vemo::vcodec

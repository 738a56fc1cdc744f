/* What the chip and the board are. A stock kernel knows neither, so parameters and the device tree say it. */
#include <linux/of.h>
#include <linux/regulator/consumer.h>

#include <platform/board.h>

#include "companion.h"

static uint chipId;
module_param_named(chip_id, chipId, uint, 0444);

static uint chipRevision = 2;
module_param_named(chip_revision, chipRevision, uint, 0444);

static uint packageType;
module_param_named(package_type, packageType, uint, 0444);

static ushort dramType;
module_param_named(dram_type, dramType, ushort, 0444);

static ushort dramBusWidth = 16;
module_param_named(dram_bus_width, dramBusWidth, ushort, 0444);

u32 CamOsChipId(void) {
    return chipId;
}
EXPORT_SYMBOL_GPL(CamOsChipId);

u32 CamOsChipRevision(void) {
    return chipRevision;
}
EXPORT_SYMBOL_GPL(CamOsChipRevision);

u32 Chip_Get_Package_Type(void) {
    return packageType;
}
EXPORT_SYMBOL_GPL(Chip_Get_Package_Type);

void CamOsGetDramInfo(CamOsDramInfo* info) {
    /* The kernel counts the memory that is left to it; memory chips come in powers of two. */
    struct sysinfo memory;
    si_meminfo(&memory);
    *info = (CamOsDramInfo){
        .bytes = roundup_pow_of_two(memory.totalram) * memory.mem_unit,
        .type = dramType,
        .busWidth = dramBusWidth,
    };
}
EXPORT_SYMBOL_GPL(CamOsGetDramInfo);

void Chip_Flush_MIU_Pipe(void) {
    /* The heavy barrier, which includes whatever the machine's own code adds to drain its write path. */
    mb();
}
EXPORT_SYMBOL_GPL(Chip_Flush_MIU_Pipe);

int get_core_voltage(const char* supply, int* millivolts) {
    struct regulator* regulator = regulator_get_optional(NULL, supply);
    if (IS_ERR(regulator)) {
        return PTR_ERR(regulator);
    }
    const int microvolts = regulator_get_voltage(regulator);
    regulator_put(regulator);
    if (microvolts < 0) {
        return microvolts;
    }
    *millivolts = microvolts / 1000;
    return 0;
}
EXPORT_SYMBOL_GPL(get_core_voltage);

/* The pad table is the "schematic" property of the "velq,padmux" node: rows of these three cells. */
enum { kPadColumn, kModeColumn, kFunctionColumn, kPadTableColumns };

static const struct device_node* PadTable(void) {
    const CamDeviceNode* node = CamOfFindCompatibleNode("velq,padmux");
    return CamOfDeviceIsAvailable(node) ? KernelNode(node) : NULL;
}

static u32 LookUpPadTable(u32 function, u32 column, u32 fallback) {
    const struct device_node* table = PadTable();
    u32 cell;
    for (u32 row = 0; !of_property_read_u32_index(table, "schematic", row + kFunctionColumn, &cell);
         row += kPadTableColumns) {
        if (cell == function) {
            of_property_read_u32_index(table, "schematic", row + column, &cell);
            return cell;
        }
    }
    return fallback;
}

int kdrv_padmux_active(void) {
    return PadTable() != NULL;
}
EXPORT_SYMBOL_GPL(kdrv_padmux_active);

int kdrv_padmux_getmode(u32 function) {
    return LookUpPadTable(function, kModeColumn, CAM_PAD_MODE_NONE);
}
EXPORT_SYMBOL_GPL(kdrv_padmux_getmode);

int kdrv_padmux_getpad(u32 function) {
    return LookUpPadTable(function, kPadColumn, CAM_PAD_NONE);
}
EXPORT_SYMBOL_GPL(kdrv_padmux_getpad);

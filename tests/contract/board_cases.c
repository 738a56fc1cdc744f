/* The device tree (sim/board/contract.dtsi), platform drivers, clocks, GPIOs and I2C. */
#include "contract.h"

/* Checks how the platform presents hardware, using one device-tree node that most cases look up
   afresh through ContractNode(). Lookups are tried on that node and on a null one; then a driver
   is bound to the node, its clocks change parent and rate, a GPIO is driven from both sides, and
   an I2C memory is written and read back. The platform calls Probe, Remove and CountEdge itself,
   so they report to the cases through driverLog and a semaphore. */
enum { kMHz = 1000000 };

void PropertiesAreReadWholeOrNotAtAll(void) {
    CamDeviceNode* node = ContractNode();
    REQUIRE(node);
    u32 numbers[3] = {1, 1, 1};
    /* The ones are sentinels. Two values can be read but three cannot, and a partial copy would
       show as 7 in numbers[0]. */
    CHECK(CamOfPropertyReadU32Array(node, "numbers", numbers, 3) < 0 && numbers[0] == 1);
    CHECK(CamOfPropertyReadU32Array(node, "absent", numbers, 1) < 0 && numbers[0] == 1);
    CHECK(CamOfPropertyReadU32Array(node, "numbers", numbers, 2) == 0 && numbers[0] == 7 && numbers[1] == 0x12345678);

    const char* text = NULL;
    CHECK(CamOfPropertyReadString(node, "greeting", &text) == 0 && SameText(text, "hello"));

    CamResource resource;
    CHECK(CamOfAddressToResource(node, 0, &resource) == 0 && resource.start == 0x1F7FF000 && resource.size == 0x200);
    CHECK(CamOfAddressToResource(node, 1, &resource) < 0);

    /* A missing interrupt is reported as 0, not as a negative error. Hence the test for nonzero:
       two failed lookups would also compare equal. */
    const u32 second = CamIrqOfParseAndMap(node, 1);
    CHECK(second != 0 && second != CamIrqOfParseAndMap(node, 0) && second == CamOfIrqGetByName(node, "second"));
    CHECK(CamIrqOfParseAndMap(node, 2) == 0 && CamOfIrqGetByName(node, "third") == 0);
}

void AMissingNodeHasNothing(void) {
    CamDeviceNode* node = CamOfFindCompatibleNode("velq,absent");
    u32 number;
    const char* text;
    CamResource resource;
    /* The lookups below must accept the null node. Absence is a negative error for reads, 0 for
       interrupts and counts, and null for pointers. */
    REQUIRE(!node);
    CHECK(!CamOfDeviceIsAvailable(node) && !CamOfFindDeviceByNode(node));
    CHECK(CamOfPropertyReadU32Array(node, "numbers", &number, 1) < 0);
    CHECK(CamOfPropertyReadString(node, "greeting", &text) < 0);
    CHECK(CamOfAddressToResource(node, 0, &resource) < 0);
    CHECK(CamIrqOfParseAndMap(node, 0) == 0 && CamOfIrqGetByName(node, "first") == 0);
    CHECK(CamOfClkGetParentCount(node) == 0 && !CamOfClkGet(node, 0) && !CamOfClkGetParentName(node, 0));
}

/* The case sets probeResult and clears the counts before each registration; the callbacks then
   fill them in. */
static struct {
    int probeResult;
    int probes;
    int removals;
} driverLog;

static int Probe(CamPlatformDevice* device) {
    /* The link between node and device must already work in both directions while the probe is
       still running. */
    CHECK(CamPlatformDeviceNode(device) == ContractNode() && CamOfFindDeviceByNode(ContractNode()) == device);
    CHECK(__builtin_strstr(CamPlatformDeviceName(device), "contract"));
    driverLog.probes++;
    return driverLog.probeResult;
}

static int Remove(CamPlatformDevice* device) {
    CHECK(CamPlatformDeviceNode(device) == ContractNode());
    driverLog.removals++;
    return 0;
}

void ProbeRunsInsideRegistrationAndOnlySuccessIsRemoved(void) {
    /* The first entry matches a node that is not available. If it were probed as well, the count
       would be 2 instead of 1. NULL ends the list. */
    static const char* const kCompatibles[] = {"velq,contract-off", "velq,contract", NULL};
    static const CamPlatformDriver kDriver = {"contract", kCompatibles, Probe, Remove};
    CHECK(!CamOfDeviceIsAvailable(CamOfFindCompatibleNode("velq,contract-off")));

    /* The failing pass comes first. The loop variable is also the expected number of removals: 0
       after a failed probe, 1 after a successful one. */
    for (int succeeds = 0; succeeds <= 1; succeeds++) {
        driverLog.probeResult = succeeds ? 0 : -CAM_ENODEV;
        driverLog.probes = 0;
        driverLog.removals = 0;
        /* Registration succeeds even when the probe fails, and the count is read without waiting,
           so the probe has to finish inside this call. */
        REQUIRE(CamPlatformDriverRegister(&kDriver) == 0);
        CHECK(driverLog.probes == 1 && driverLog.removals == 0);
        CamPlatformDriverUnregister(&kDriver);
        CHECK(driverLog.removals == succeeds);
    }
}

void AMultiplexerRoundsDownToAParent(void) {
    CHECK(CamOfClkGetParentCount(ContractNode()) == 2 && !CamOfClkGet(ContractNode(), 2));
    CHECK(SameText(CamOfClkGetParentName(ContractNode(), 0), "contract_mux"));
    CamClk* mux = CamOfClkGet(ContractNode(), 0);
    REQUIRE(mux);
    CHECK(CamClkGetRate(mux) == 216 * kMHz);
    /* The result is the fastest parent that is not above the request: 383 MHz misses the 384 MHz
       parent and gets 216. A request below all of them, such as 1 MHz, gets the slowest, 123. */
    CHECK(CamClkRoundRate(mux, 383 * kMHz) == 216 * kMHz && CamClkRoundRate(mux, 1 * kMHz) == 123 * kMHz);

    CHECK(CamClkPrepare(mux) == 0 && CamClkEnable(mux) == 0);
    /* Setting a rate rounds the same way, so 500 MHz selects 384, here while the clock is enabled. */
    CHECK(CamClkSetRate(mux, 500 * kMHz) == 0 && CamClkGetRate(mux) == 384 * kMHz);
    CHECK(CamClkGetRate(CamClkGetParentByIndex(mux, 1)) == 123 * kMHz && !CamClkGetParentByIndex(mux, 3));
    CHECK(CamClkSetParent(mux, CamClkGetParentByIndex(mux, 0)) == 0 && CamClkGetRate(mux) == 216 * kMHz);
    CamClkDisable(mux);
    CamClkUnprepare(mux);

    CamClk* pll = CamOfClkGet(ContractNode(), 1);
    /* The second clock is not one of the multiplexer's parents, so it is refused. It can itself be
       set to an exact rate. */
    CHECK(CamClkSetParent(mux, pll) < 0);
    CHECK(CamClkSetRate(pll, 74250000) == 0 && CamClkGetRate(pll) == 74250000);
    CamClkPut(pll);
    CamClkPut(mux);
}

/* Does no more than signal, so that the waiting happens in the case and not in the handler. The
   pointer is the one given to CamOsIrqRequest. */
static int CountEdge(u32 irq, void* semaphore) {
    CHECK(irq != 0);
    CamOsTsemUp(semaphore);
    return CAM_IRQ_HANDLED;
}

void AGpioDrivesSensesAndInterrupts(void) {
    enum { kGpio = 99, kNoSuchGpio = 5000 };
    CHECK(camdriver_gpio_request(kNoSuchGpio) < 0);
    REQUIRE(CamGpioRequest(kGpio, "contract") == 0);
    CHECK(camdriver_gpio_request(kGpio) == 0);
    CHECK(camdriver_gpio_direction_output(kGpio, 1) == 0 && HarnessGpioLevel(kGpio));

    /* The line is low before the interrupt is requested, so that driving it high later makes a
       real rising edge. */
    HarnessDriveGpio(kGpio, false);
    CHECK(camdriver_gpio_direction_input(kGpio) == 0 && camdriver_gpio_get(kGpio) == 0);

    CamOsTsem edges = {};
    const int irq = camdriver_gpio_to_irq(kGpio);
    REQUIRE(irq > 0 && CamOsIrqRequest(irq, CountEdge, CAM_IRQF_TRIGGER_RISING, "contract", &edges) == 0);
    HarnessDriveGpio(kGpio, true);
    CHECK(Arrives(&edges) && camdriver_gpio_get(kGpio) == 1);
    HarnessDriveGpio(kGpio, false);
    /* Only rising edges were asked for, so the fall must not signal. */
    CHECK(StaysQuiet(&edges));
    /* The semaphore is on this function's stack, so the handler must be detached before returning,
       with the same pointer it was requested with. */
    CamOsIrqFree(irq, &edges);
    camdriver_gpio_free(kGpio);
}

void AnI2cTransferCountsItsMessages(void) {
    CamI2cAdapter* bus = CamI2cOpen(kHarnessI2cBus);
    REQUIRE(bus);
    u8 stored[] = {0x10, 0xAB, 0xCD};
    u8 fetched[2] = {};
    CamI2cMessage store = {kHarnessEepromAddress, 0, sizeof(stored), stored};
    /* Sends only the first byte, 0x10, which moves the position back without storing anything.
       Without it the read would go on from 0x12, behind the two stored bytes. */
    CamI2cMessage seek = {kHarnessEepromAddress, CAM_I2C_NO_STOP, 1, stored};
    CamI2cMessage fetch = {kHarnessEepromAddress, CAM_I2C_READ, sizeof(fetched), fetched};
    /* The result counts messages, not bytes: 2 here, although four bytes are sent. */
    CHECK(CamI2cTransfer(bus, (CamI2cMessage[]){store, seek}, 2) == 2);
    CHECK(CamI2cTransfer(bus, &fetch, 1) == 1 && fetched[0] == 0xAB && fetched[1] == 0xCD);

    /* No device answers at the next address, so the transfer must fail. */
    fetch.address++;
    CHECK(CamI2cTransfer(bus, &fetch, 1) < 0);
    CamI2cClose(bus);
}

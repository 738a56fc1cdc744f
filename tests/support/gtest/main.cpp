#include <gmock/gmock.h>

#include <cstdio>

#include "sim/core/fault.h"

namespace {

// A failed expectation is of little use without the seed that led to it.
class SeedPrinter : public testing::EmptyTestEventListener {
    void OnTestPartResult(const testing::TestPartResult& result) override {
        if (result.failed() && vemo::sim::ReportedSeed() != 0) {
            std::printf("Repeat it with VEMO_SEED=%u\n", vemo::sim::ReportedSeed());
        }
    }
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleMock(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new SeedPrinter);
    vemo::sim::SetFaultHandler([](const std::string& what) { ADD_FAILURE() << what; });
    return RUN_ALL_TESTS();
}

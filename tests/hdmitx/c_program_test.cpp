// A program of one's own in C, monitors.c, run as a test.
#include <gtest/gtest.h>

extern "C" int VemoTestReadMonitorsFromC(void);

namespace {

TEST(HdmiFromC, AProgramPlugsMonitorsAndReadsThemBack) {
    EXPECT_EQ(VemoTestReadMonitorsFromC(), 0) << "the line in monitors.c of the check that failed";
}

}  // namespace

// How the chip model and the host platform report a driver that broke a rule.
#pragma once

#include <functional>
#include <string>

namespace vemo::sim {

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Fails the running test, which goes on. Without a handler it ends the program.
void Fault(const std::string& what);

// Ends the program: for what nothing can go on from, such as a deadlock.
[[noreturn]] void Fatal(const std::string& what);

// Answers the handler that was there.
using FaultHandler = std::function<void(const std::string&)>;
FaultHandler SetFaultHandler(FaultHandler handler);

// Every report names this seed, with which the run can be repeated.
void SetReportedSeed(unsigned seed);
unsigned ReportedSeed();

}  // namespace vemo::sim

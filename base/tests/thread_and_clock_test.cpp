/*
 * Checks how thread names are shortened for the system, that a runtime's thread carries both
 * forms, and that a manual clock moves by exactly what it is told.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <thread>

#include "base/clock.h"
#include "base/runtime.h"
#include "base/thread_name.h"

namespace kelvra {
namespace {

TEST(ThreadName, SystemNameFitsFifteenBytes) {
  EXPECT_EQ(system_thread_name("kelvra-capture"), "kelvra-capture");
  // The 14-byte name above fits whole; this one has 20, so it loses its "kelvra-" prefix.
  EXPECT_EQ(system_thread_name("kelvra-audio-control"), "audio-control");
  EXPECT_EQ(system_thread_name("kelvra-virtual-mic-follow"), "virtual-mic-fol");
  EXPECT_EQ(system_thread_name("声音声音声音"), "声音声音声");  // never cut inside a character
}

TEST(ThreadName, RuntimeThreadCarriesBothNames) {
  Runtime runtime("kelvra-meeting-bus-follow");
  std::promise<std::pair<std::string, std::string>> names;
  runtime.post([&] {
    // This path describes whichever thread reads it, so the read must happen inside the posted
    // function.
    std::ifstream comm("/proc/thread-self/comm");
    std::string system_name;
    std::getline(comm, system_name);
    names.set_value({current_thread_name(), system_name});
  });
  // Waiting here also keeps the promise, captured by reference, alive until the posted function
  // has set it.
  auto [full, system] = names.get_future().get();
  EXPECT_EQ(full, "kelvra-meeting-bus-follow");
  EXPECT_EQ(system, "meeting-bus-fol");
}

TEST(ManualClock, MovesOnlyWhenTold) {
  ManualClock clock(std::chrono::system_clock::time_point(std::chrono::milliseconds(1'000)));
  const auto steady = clock.steady_now();
  EXPECT_EQ(clock.unix_ms(), 1'000u);
  clock.advance(std::chrono::milliseconds(250));
  EXPECT_EQ(clock.unix_ms(), 1'250u);
  EXPECT_EQ(clock.steady_now() - steady, std::chrono::milliseconds(250));
}

}  // namespace
}  // namespace kelvra

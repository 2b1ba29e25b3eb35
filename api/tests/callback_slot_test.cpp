/*
 * Tests a slot that gives up its handler for the length of a call and takes it back afterwards. A
 * nested call therefore sees an empty slot. Installing on the running slot ends the program, while
 * installing on another slot is allowed. The last test covers a callback that has a handler from
 * the start.
 */
#include "api/callback_slot.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "api/window_callbacks.h"

namespace kelvra::api {
namespace {

TEST(CallbackSlot, EmptySlotDoesNothingAndGivesTheDefault) {
  CallbackSlot<void(int row)> changed;
  changed.invoke(3);
  CallbackSlot<std::string(std::string text)> normalize;
  EXPECT_EQ(normalize.invoke("ws-abc"), "");
}

TEST(CallbackSlot, PassesArgumentsAndResult) {
  CallbackSlot<std::string(int service, std::string key)> slot;
  slot.install([](int service, std::string key) { return std::to_string(service) + ":" + key; });
  EXPECT_EQ(slot.invoke(3, "sk-1"), "3:sk-1");
  EXPECT_EQ(slot.invoke(0, "x"), "0:x");  // the handler is back in its slot
}

TEST(CallbackSlot, ReentryFindsTheSlotEmpty) {
  CallbackSlot<std::string(std::string text)> slot;
  int calls = 0;
  std::string inner;
  slot.install([&](std::string text) {
    ++calls;
    // Gets the empty slot's default, so the lambda does not recurse and calls stays at 1.
    inner = slot.invoke("again");
    return text + "!";
  });
  EXPECT_EQ(slot.invoke("once"), "once!");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(inner, "");
  EXPECT_TRUE(slot.installed());
}

TEST(CallbackSlot, ReplacingReleasesTheOldHandler) {
  CallbackSlot<void()> slot;
  auto first = std::make_shared<int>(1);
  std::weak_ptr<int> watch = first;
  // The closure owns the only strong reference, so watch expires just when the slot destroys this
  // handler.
  slot.install([held = std::move(first)] {});
  EXPECT_FALSE(watch.expired());
  int second_calls = 0;
  slot.install([&] { ++second_calls; });
  EXPECT_TRUE(watch.expired());
  slot.invoke();
  EXPECT_EQ(second_calls, 1);
}

TEST(CallbackSlot, AnotherCallbackMayBeReplacedFromAHandler) {
  CallbackSlot<void()> running;
  CallbackSlot<int()> other;
  running.install([&] { other.install([] { return 7; }); });
  running.invoke();
  EXPECT_EQ(other.invoke(), 7);
}

TEST(CallbackSlotDeathTest, InstallingOnTheRunningCallbackEndsTheProgram) {
  CallbackSlot<void()> slot;
  slot.install([&] { slot.install([] {}); });
  // The statement runs in a child process, so its death leaves the other tests running.
  EXPECT_DEATH(slot.invoke(), "replaced while it runs");
}

TEST(WindowCallbacks, WorkspaceIdNormaliserStartsAsIdentity) {
  WindowCallbacks callbacks;
  // An empty slot would return ""; getting the blanks and slashes back shows that a handler is
  // there.
  EXPECT_EQ(callbacks.normalize_workspace_id.invoke("  https://not-an-id/ "), "  https://not-an-id/ ");
  EXPECT_FALSE(callbacks.copy_to_clipboard.installed());
  callbacks.normalize_workspace_id.install([](std::string) { return std::string(); });
  EXPECT_EQ(callbacks.normalize_workspace_id.invoke("bad"), "");
}

}  // namespace
}  // namespace kelvra::api

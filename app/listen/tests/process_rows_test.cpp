/*
 * Checks which process rows become capturable apps and which listen sources are dropped because
 * their keys clash.
 */
#include "app/listen/process_rows.h"

#include <gtest/gtest.h>

namespace kelvra::app::listen {
namespace {

TEST(ProcessRows, ProcessRowsNeedAPlainPositiveProcessNumberThatIsNotOurs) {
  std::vector<ProcessRow> rows;
  // 2147483647 is the largest 32-bit pid and is kept; one more is refused. "pid:7" is well formed
  // but equals the own pid passed below. Signs, spaces and trailing letters are refused too.
  for (const char* id : {"pid:42", "pid:+42", "pid:-42", "pid:0", "pid:", "pid:4x", "tid:42", "pid:99999999999",
                         "pid:2147483647", "pid:2147483648", "pid:7", " pid:43", "pid:43 "}) {
    rows.push_back({id, id, "/usr/bin/x", 5, true});
  }
  const auto apps = collect_process_rows(rows, 7);
  std::vector<std::int32_t> pids;
  for (const CapturableApp& app : apps) pids.push_back(app.pid);
  EXPECT_EQ(pids, (std::vector<std::int32_t>{42, 2147483647}));
  EXPECT_EQ(apps[0], (CapturableApp{42, "pid:42", "/usr/bin/x", 5, true}));
}

TEST(ProcessRows, ListenSourcesSharingAKeyInAnyCaseAreAllLeftOut) {
  // Neither twin is kept, not even the first. Ä and ä must match as well, so folding ASCII letters
  // alone would not do.
  const std::vector<std::string> keys = {"app:Zoom", "system", "app:zoom", "app:teams", "APP:ÄRGER", "app:ärger"};
  const auto kept = listen_source_rows(keys, [](const std::string& key) { return key; });
  EXPECT_EQ(kept, (std::vector<std::string>{"system", "app:teams"}));
}

}  // namespace
}  // namespace kelvra::app::listen

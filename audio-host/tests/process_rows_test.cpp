/*
 * Checks how processes and streams become rows, how rows become JSON, and how a process is matched
 * against an expected path and start time. Most tests use made-up identities or a table standing
 * in for the system's process list. The last one reads this test's own process from /proc and
 * passes the row's values back to the matcher.
 */
#include "audio-host/process_rows.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "platform/linux/proc_process_list.h"

namespace kelvra::audio_host {
namespace {

// The identity has no exit watch, so matching has to work from the path and start time alone.
platform::ProcessIdentity identity(std::string exe, std::uint64_t start) {
  return platform::ProcessIdentity{std::move(exe), start, nullptr};
}

// The whole path must match, so a trailing space or a missing last letter refuses it, as does a
// start time off by one. Only A to Z are folded: É and é are different UTF-8 bytes and stay
// different.
TEST(MatchesExpected, IgnoresOnlyAsciiCase) {
  const auto listed = identity("D:\\APP\\TOOL.EXE", 77);
  EXPECT_TRUE(matches_expected(listed, "d:\\app\\tool.exe", 77));
  EXPECT_FALSE(matches_expected(listed, "d:\\app\\tool.exe", 78));
  EXPECT_FALSE(matches_expected(listed, "d:\\app\\tool.exe ", 77));
  EXPECT_FALSE(matches_expected(listed, "d:\\app\\tool.ex", 77));
  const auto accented = identity("/opt/Émile/app", 5);
  EXPECT_TRUE(matches_expected(accented, "/OPT/Émile/APP", 5));
  EXPECT_FALSE(matches_expected(accented, "/opt/émile/app", 5));
}

TEST(ProcessRowsJson, WritesTheArrayCompactly) {
  EXPECT_EQ(process_rows_json({}), "[]");
  // The label is what follows the last slash or backslash, or the whole text when there is
  // neither. The stream row has no pid and takes its label from the application name, not from the
  // binary.
  const std::vector<ProcessRow> rows = {
      {8, std::string(executable_label("D:\\Apps\\Tool\\tool.exe")), "D:\\Apps\\Tool\\tool.exe", 133},
      {12, std::string(executable_label("/usr/bin/pacat")), "/usr/bin/pacat", 18446744073709551615ull},
      {13, std::string(executable_label("plain")), "plain", 1},
      stream_row({.index = 0, .sink = 1, .pid = std::nullopt, .process_binary = "zoom",
                  .application_name = "Zoom Meetings", .shared_exe = "/app/bin/zoom"}),
  };
  // Start times are written with all their digits, even 2^64 - 1, which a double could not hold. A
  // stream has start time 0 and an id that begins with `stream:`.
  EXPECT_EQ(process_rows_json(rows),
            R"([{"id":"pid:8","label":"tool.exe","exe":"D:\\Apps\\Tool\\tool.exe","start_time":133,"active":false},)"
            R"({"id":"pid:12","label":"pacat","exe":"/usr/bin/pacat","start_time":18446744073709551615,"active":false},)"
            R"({"id":"pid:13","label":"plain","exe":"plain","start_time":1,"active":false},)"
            R"({"id":"stream:0","label":"Zoom Meetings","exe":"/app/bin/zoom","start_time":0,"active":false}])");
}

// Identities by pid, so a test can choose which processes exist.
class TableProcessList final : public platform::ProcessList {
 public:
  // The map's value says whether the process has exited; a pid that is absent does not exist at
  // all.
  explicit TableProcessList(std::map<std::uint32_t, bool> exited) : exited_(std::move(exited)) {}
  Result<std::vector<platform::ProcessEntry>> snapshot() const override { return std::vector<platform::ProcessEntry>{}; }
  Result<platform::ProcessIdentity> read_identity(std::uint32_t pid) const override {
    auto found = exited_.find(pid);
    if (found == exited_.end()) return fail(ErrorKind::Io, "open process: No such process (3)");
    // The path and start time follow from the pid, so pid 8 gives /bin/app8 and 80, and the
    // expected rows can be worked out by hand.
    return platform::ProcessIdentity{"/bin/app" + std::to_string(pid), pid * 10, std::make_unique<Watch>(found->second)};
  }
  Result<std::vector<std::uint32_t>> namespace_pids(std::uint32_t pid) const override {
    return std::vector<std::uint32_t>{pid};
  }
  std::uint32_t current_pid() const override { return 1; }

 private:
  // Gives a fixed answer, so a process can be readable and yet already gone.
  struct Watch final : platform::ProcessWatch {
    explicit Watch(bool exited) : exited(exited) {}
    bool has_exited() const override { return exited; }
    bool exited;
  };
  std::map<std::uint32_t, bool> exited_;
};

// Of 12, 9, 8 and 100, pid 9 has exited and 100 cannot be opened. Both are left out without
// failing the call, and the rest come back as 8, 12.
TEST(BuildProcessRows, OrdersByPidAndSkipsWhatCannotBeDescribed) {
  const TableProcessList processes({{12, false}, {8, false}, {9, true}});
  const auto rows = build_process_rows(processes, {12, 9, 8, 100});
  // Must stop the test on a wrong size, because the lines below index the rows.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (ProcessRow{8, "app8", "/bin/app8", 80}));
  EXPECT_EQ(rows[1], (ProcessRow{12, "app12", "/bin/app12", 120}));
}

TEST(BuildProcessRow, DescribesThisProcessFromProc) {
  const platform::ProcProcessList processes;
  auto row = build_process_row(processes, static_cast<std::uint32_t>(getpid()));
  ASSERT_TRUE(row);
  // Resolved here separately, so the row is compared with the kernel's own link.
  const auto exe = std::filesystem::read_symlink("/proc/self/exe");
  EXPECT_EQ(row->exe, exe.string());
  EXPECT_EQ(row->label, exe.filename().string());
  // A second read of the same process must give the same start time, or a row could not be used
  // later to recognise its process.
  auto identity = processes.read_identity(row->pid);
  ASSERT_TRUE(identity);
  EXPECT_TRUE(matches_expected(*identity, row->exe, row->start_time));
}

}  // namespace
}  // namespace kelvra::audio_host

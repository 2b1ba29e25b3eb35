/*
 * Checks how a playback stream is tied to a process of this system when the PID it states may come
 * from inside a sandbox, and how an application name becomes the label of a row. FakeSystem
 * supplies the process list: the snapshot gives the PIDs, the identity gives the executable, and
 * the namespace PIDs tell what a process is called in each namespace. attribute_stream_processes
 * changes the streams it is handed, so the tests look at them after the call.
 */
#include "audio-host/stream_process.h"

#include <gtest/gtest.h>

#include <map>

#include "audio-host/process_rows.h"

namespace kelvra::audio_host {
namespace {

struct FakeProcess {
  std::string exe;  // empty: the link cannot be read (a kernel thread)
  // This system's id comes first, then the one inside the sandbox: {4242, 2} is 4242 here and 2 in
  // there.
  std::vector<std::uint32_t> namespace_pids;
};

// A system of a few processes: pid 1 an init, 2 a kernel thread, 4242 a
// sandbox's player that sees itself as 2, 600 a plain player, 700 a player
// whose file an update replaced.
class FakeSystem final : public platform::ProcessList {
 public:
  std::map<std::uint32_t, FakeProcess> processes = {
      {1, {"/sbin/init", {1}}},
      {2, {"", {2}}},
      {4242, {"/app/bin/zoom", {4242, 2}}},
      {600, {"/usr/bin/paplay", {600}}},
      {700, {"/usr/lib/chromium/chromium (deleted)", {700}}},
  };

  Result<std::vector<platform::ProcessEntry>> snapshot() const override {
    std::vector<platform::ProcessEntry> entries;
    for (const auto& [pid, process] : processes) entries.push_back({pid, 1});
    return entries;
  }
  Result<platform::ProcessIdentity> read_identity(std::uint32_t pid) const override {
    auto found = processes.find(pid);
    // A missing process and an unreadable link fail alike, so pid 2 is in the snapshot yet has no
    // identity.
    if (found == processes.end() || found->second.exe.empty()) return fail(ErrorKind::Io, "process executable");
    return platform::ProcessIdentity{found->second.exe, pid, nullptr};
  }
  Result<std::vector<std::uint32_t>> namespace_pids(std::uint32_t pid) const override {
    auto found = processes.find(pid);
    // An empty exe is no failure here, so both pid 2 and pid 4242 carry the id 2.
    if (found == processes.end()) return fail(ErrorKind::Io, "process status");
    return found->second.namespace_pids;
  }
  std::uint32_t current_pid() const override { return 1; }
};

TEST(AttributeStreamProcesses, FindsWhatThisSystemCallsTheStatedProcess) {
  struct Case {
    const char* what;
    std::optional<std::uint32_t> stated_pid;
    const char* binary;
    std::optional<std::uint32_t> found;
  };
  // For id 2 the binary zoom singles out 4242. 700 matches chromium although its path ends in "
  // (deleted)". Where the binary contradicts the id the result is empty, not the stated id;
  // without a binary 9999 is kept although no such process exists.
  const Case table[] = {
      {"a plain client", 600, "paplay", 600},
      {"a client whose file was replaced", 700, "chromium", 700},
      {"a sandboxed client", 2, "zoom", 4242},
      {"a stated binary nothing runs", 2, "skype", std::nullopt},
      {"a stated id of another program", 600, "zoom", std::nullopt},
      {"no binary: the id as stated", 9999, "", 9999},
      {"no id", std::nullopt, "paplay", std::nullopt},
  };
  const FakeSystem system;
  for (const Case& row : table) {
    std::vector<PlaybackStream> streams{{.index = 1, .sink = 0, .pid = row.stated_pid, .process_binary = row.binary}};
    attribute_stream_processes(system, streams);
    EXPECT_EQ(streams[0].pid, row.found) << row.what;
    // Finding no process leaves shared_exe empty too; it is filled when several processes fit.
    EXPECT_EQ(streams[0].shared_exe, "") << row.what;
  }
}

// Neither is guessed; the stream names what both run, to be offered by its
// sink input.
TEST(AttributeStreamProcesses, TwoSandboxesOfOneProgramShareTheStream) {
  FakeSystem system;
  // Now 4242 and 5000 both call themselves 2 and both run zoom, so id and binary together no
  // longer single one out.
  system.processes.emplace(5000, FakeProcess{"/app/bin/zoom", {5000, 2}});
  std::vector<PlaybackStream> streams{{.index = 1, .sink = 0, .pid = 2, .process_binary = "zoom"},
                                      {.index = 2, .sink = 0, .pid = 600, .process_binary = "paplay"}};
  attribute_stream_processes(system, streams);
  EXPECT_EQ(streams[0].pid, std::nullopt);
  EXPECT_EQ(streams[0].shared_exe, "/app/bin/zoom");
  // The unresolved stream before it does not keep this one from being resolved.
  EXPECT_EQ(streams[1].pid, 600u);
  EXPECT_EQ(streams[1].shared_exe, "");
}

TEST(LabelWithApplicationName, ShowsOnlyANameWorthShowing) {
  struct Case {
    std::string name;
    const char* label;
  };
  // An expected "chromium" means that the row kept the label it started with, except in the first
  // case, where the name itself differs in its capital. The last two rows set the length limit:
  // 100 letters are taken, 101 are not.
  const Case table[] = {
      {"Chromium", "Chromium"},
      {"  腾讯会议 ", "腾讯会议"},
      {"", "chromium"},
      {" \t", "chromium"},
      {"two\nlines", "chromium"},
      {"bell\x07", "chromium"},
      {"\xff\xfe", "chromium"},
      {std::string(101, 'a'), "chromium"},
      {std::string(100, 'a'), nullptr},
  };
  for (const Case& row : table) {
    ProcessRow process_row{700, "chromium", "/usr/lib/chromium/chromium", 1};
    label_with_application_name(process_row, row.name);
    // A null label stands for the name itself, expected back unchanged.
    EXPECT_EQ(process_row.label, row.label ? std::string(row.label) : row.name) << row.name;
  }
}

}  // namespace
}  // namespace kelvra::audio_host

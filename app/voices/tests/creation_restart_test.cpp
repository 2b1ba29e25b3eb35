/*
 * Kills a running voice creation at four different moments and starts the program again over the
 * same settings folder. Each life is a real child process, given one command at a time and
 * answering each with a line of state, so nothing but the file can pass from one life to the next.
 * The fake service outlives both and counts requests, which must stay at one however the first
 * life ended. The second life has to show from the receipt whether the voice was saved or its fate
 * is unknown.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>

#include "app/store/settings_store.h"
#include "app/voices/tests/voice_page_fixture.h"

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace kelvra::app::voices {
namespace {

using kelvra::testing::FakeVoiceServices;

// The creation driver as a child process, spoken to through its standard
// input and output.
class Driver {
 public:
  // Connects the child's input and output to two pipes and points APPDATA at the test's folder.
  // The host of the fake service is its only argument.
  Driver(const std::filesystem::path& appdata, const std::string& host) {
    int to_child[2];
    int from_child[2];
    KELVRA_CHECK(::pipe(to_child) == 0 && ::pipe(from_child) == 0, "pipes");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);
    // If the child kept the write end of its own input open, it would never see end of file there.
    posix_spawn_file_actions_addclose(&actions, to_child[1]);
    posix_spawn_file_actions_addclose(&actions, from_child[0]);
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable) {
      // The inherited entry is left out, because with two APPDATA entries it would not be certain
      // which one the child reads.
      if (std::string_view(*variable).starts_with("APPDATA=")) continue;
      variables.emplace_back(*variable);
    }
    variables.push_back("APPDATA=" + appdata.string());
    // The pointers lead into the strings of variables, so they are taken only once that vector has
    // stopped growing; a later push_back could move the strings.
    std::vector<char*> envp;
    for (auto& variable : variables) envp.push_back(variable.data());
    envp.push_back(nullptr);
    std::string program = KELVRA_CREATION_DRIVER;
    std::string argument = host;
    char* argv[] = {program.data(), argument.data(), nullptr};
    KELVRA_CHECK(posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, envp.data()) == 0, "spawn driver");
    posix_spawn_file_actions_destroy(&actions);
    ::close(to_child[0]);
    ::close(from_child[1]);
    // The child's ends are closed above, so its death ends the output stream, and run then answers
    // "gone" and does not wait for ever.
    input_ = ::fdopen(to_child[1], "w");
    output_ = ::fdopen(from_child[0], "r");
  }
  ~Driver() {
    kill();
    std::fclose(input_);
    std::fclose(output_);
  }

  int pid() const { return pid_; }

  // Sends one command; the driver's answer line.
  std::string run(const std::string& command) {
    std::fprintf(input_, "%s\n", command.c_str());
    // A stream on a pipe is buffered. Without the flush the child would wait for the command while
    // this side waits for the answer.
    std::fflush(input_);
    char line[256] = {};
    if (std::fgets(line, sizeof line, output_) == nullptr) return "gone";
    std::string answer(line);
    if (!answer.empty() && answer.back() == '\n') answer.pop_back();
    return answer;
  }

  void kill() {
    // Makes a second call, such as the destructor's after an explicit kill, do nothing. Signalling
    // pid 0 would hit the test's own process group.
    if (pid_ == 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = 0;
  }

 private:
  pid_t pid_ = 0;
  FILE* input_ = nullptr;
  FILE* output_ = nullptr;
};

std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

struct Restart : ::testing::Test {
  Restart() {
    kelvra::testing::trust_test_ca();
    environment.set("APPDATA", folder.path().string());
    const auto clip = tone_clip(4);
    std::ofstream(wav, std::ios::binary)
        .write(reinterpret_cast<const char*>(clip->bytes.data()), static_cast<std::streamsize>(clip->bytes.size()));
  }
  std::filesystem::path settings_file() const { return folder.path() / "Kelvra" / "settings.toml"; }

  // Declared first because the wav path is built from it, and the store likewise comes after the
  // environment it is given.
  kelvra::testing::TemporaryFolder folder;
  FakeEnvironment environment;
  store::SettingsStore store{environment};
  std::filesystem::path wav = folder.path() / "reference.wav";
};

TEST_F(Restart, AKilledCreationIsNeverSentTwiceAndShowsWhatBecameOfIt) {
  struct Row {
    const char* name;
    bool stall;
    // Brings the first life to the moment it is killed.
    std::function<void(Restart&, Driver&)> before_kill;
    std::string second_life;
    std::size_t voices_saved;
  };
  const Row rows[] = {
      {"while the request is held", true, [](Restart&, Driver&) {}, "state=0 error=9 busy=0 pending=0", 0},
      {"after the reply, before the tick", false, [](Restart&, Driver&) {}, "state=0 error=9 busy=0 pending=0", 0},
      {"after the result was saved", false,
       [](Restart&, Driver& d) { EXPECT_EQ(d.run("settle"), "state=2 error=0 busy=0 pending=0"); },
       "state=2 error=0 busy=0 pending=0", 1},
      {"after the result could not be saved", false,
       [](Restart& t, Driver& d) {
         // A folder with something in it takes the name of the child's temporary settings file,
         // for example settings.4321.tmp for pid 4321, so the save fails. It needs the running
         // child's pid and must be there before "settle".
         std::filesystem::create_directories(t.settings_file().parent_path() /
                                             ("settings." + std::to_string(d.pid()) + ".tmp") / "blocked");
         EXPECT_EQ(d.run("settle"), "state=0 error=4 busy=0 pending=1");
       },
       "state=0 error=9 busy=0 pending=0", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Restart& t = *this;
    std::filesystem::remove_all(t.settings_file().parent_path());
    // A new service for each row starts the request count at zero.
    kelvra::testing::FakeVoiceServices services;
    session::Guarded<std::string> file_when_asked;  // written on the server thread
    if (row.stall) {
      services.qwen({{}, 0, true});
    } else {
      services.qwen({[&](const kelvra::testing::RecordedHttpRequest&) {
        file_when_asked.set(read_text(t.settings_file()));
        return kelvra::testing::HttpTestReply(200, FakeVoiceServices::qwen_created("mine-1"));
      }});
    }
    {
      Driver first(t.folder.path(), services.service_host());
      EXPECT_EQ(first.run("import " + t.wav.string()), "state=0 error=0 busy=0 pending=0");
      EXPECT_EQ(first.run("form Mine mine"), "state=0 error=0 busy=0 pending=0");
      EXPECT_EQ(first.run("submit"), "state=0 error=0 busy=1 pending=0");
      ASSERT_TRUE(kelvra::testing::wait_until([&] { return services.qwen_requests().size() == 1; }));
      // Read once the request has arrived, so the receipt must already be in the file.
      const store::Settings during = t.store.load_settings();
      ASSERT_EQ(during.voice_creations.size(), 1u);
      if (!row.stall) {
        // The handler runs on the server thread, so the copy may still be empty when the request
        // is first counted.
        ASSERT_TRUE(kelvra::testing::wait_until([&] { return !file_when_asked.get().empty(); }));
        EXPECT_NE(file_when_asked.get().find(during.voice_creations[0].attempt_id), std::string::npos);
        EXPECT_NE(file_when_asked.get().find("Pending"), std::string::npos);
      }
      row.before_kill(t, first);
      first.kill();
    }
    // The blocked save's leftovers belong to the killed process.
    for (const auto& entry : std::filesystem::directory_iterator(t.settings_file().parent_path())) {
      if (entry.path().extension() == ".tmp") std::filesystem::remove_all(entry.path());
    }

    Driver second(t.folder.path(), services.service_host());
    EXPECT_EQ(second.run("import " + t.wav.string()), "state=0 error=0 busy=0 pending=0");
    // The name differs but the prefix is the same, and it is the target that finds the first
    // life's receipt.
    EXPECT_EQ(second.run("form Other mine"), row.second_life);
    // Only an unsettled receipt refuses a new submission. In the saved row the prefix is free
    // again, and submitting would send a second request and break the count below.
    if (row.second_life.find("error=9") != std::string::npos) {
      EXPECT_EQ(second.run("submit"), "state=0 error=9 busy=0 pending=0");
    }
    second.kill();
    EXPECT_EQ(services.qwen_requests().size(), 1u);
    // A result that was received but not saved died with the first process, so that row counts no
    // voice.
    EXPECT_EQ(t.store.load_settings().qwen_clones.size(), row.voices_saved);
  }
}

}  // namespace
}  // namespace kelvra::app::voices

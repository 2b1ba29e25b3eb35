// The user key against a real Secret Service: a D-Bus session bus and a
// GNOME Keyring daemon of this process's own, its login keyring made and
// unlocked with a known password. The bus is the process's session bus
// (GLib keeps one per process), so each suite runs in a process of its own.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/child_process.h"
#include "platform/linux/user_key_secret_store.h"
#include "testing/temporary_folder.h"

namespace kelvra::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// What a shell prints for `command`, and its exit code.
struct Output {
  int exit_code = -1;
  std::string text;
};

Output run_shell(const std::string& command) {
  Output output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[256];
  while (std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe)) output.text.append(buffer, read);
  const int status = ::pclose(pipe);
  output.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return output;
}

// The session bus and the keyring daemon, stopped by their process ids.
class PrivateSecretService {
 public:
  explicit PrivateSecretService(const fs::path& folder) : folder_(folder) {
    fs::create_directories(folder_ / "runtime");
    fs::permissions(folder_ / "runtime", fs::perms::owner_all);
    fs::create_directories(folder_ / "home");
    // No service files: nothing is activated on this bus.
    std::ofstream(folder_ / "bus.conf") << "<busconfig><type>session</type><listen>unix:dir=" << folder_.string()
                                        << "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                                           "<allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                           "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
    bus_ = spawn_child("/bin/bash",
                       {"-c", "exec dbus-daemon --config-file=\"$1\" --nofork --print-address=1 >\"$2\"", "bus",
                        (folder_ / "bus.conf").string(), (folder_ / "address").string()},
                       "dbus-daemon")
               .value();
    address_ = wait_for_address();
    std::ofstream(folder_ / "password") << "keyring-password";
    keyring_ = spawn_child("/usr/bin/env",
                           {"DBUS_SESSION_BUS_ADDRESS=" + address_, "HOME=" + (folder_ / "home").string(),
                            "XDG_DATA_HOME=" + (folder_ / "home/share").string(),
                            "XDG_RUNTIME_DIR=" + (folder_ / "runtime").string(), "/bin/bash", "-c",
                            "exec gnome-keyring-daemon --foreground --unlock --components=secrets <\"$1\" >/dev/null",
                            "keyring", (folder_ / "password").string()},
                           "gnome-keyring-daemon")
                   .value();
    wait_for_service();
    // Should this process die without its destructors, both go with it.
    watch_ = spawn_child("/bin/bash",
                         {"-c", "while kill -0 \"$1\" 2>/dev/null; do sleep 1; done; kill \"$2\" \"$3\"", "watch",
                          std::to_string(::getpid()), std::to_string(bus_), std::to_string(keyring_)},
                         "owner watch")
                 .value();
  }
  ~PrivateSecretService() {
    (void)kill_and_wait_child(watch_);
    (void)kill_and_wait_child(keyring_);
    (void)kill_and_wait_child(bus_);
  }

  const std::string& address() const { return address_; }

  // gdbus on this bus.
  Output gdbus(const std::string& arguments) const {
    return run_shell("DBUS_SESSION_BUS_ADDRESS='" + address_ + "' gdbus " + arguments + " 2>&1");
  }

  // `secret-tool` on this bus.
  Output secret_tool(const std::string& arguments) const {
    return run_shell("DBUS_SESSION_BUS_ADDRESS='" + address_ + "' secret-tool " + arguments + " 2>&1");
  }

 private:
  std::string wait_for_address() const {
    for (auto deadline = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < deadline;) {
      std::ifstream file(folder_ / "address");
      std::string line;
      if (std::getline(file, line) && !line.empty()) return line;
      std::this_thread::sleep_for(20ms);
    }
    ADD_FAILURE() << "the session bus did not start";
    return {};
  }
  void wait_for_service() const {
    const std::string query = "DBUS_SESSION_BUS_ADDRESS='" + address_ +
                              "' gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus"
                              " --method org.freedesktop.DBus.NameHasOwner org.freedesktop.secrets 2>&1";
    for (auto deadline = std::chrono::steady_clock::now() + 20s; std::chrono::steady_clock::now() < deadline;) {
      if (run_shell(query).text.find("true") != std::string::npos) return;
      std::this_thread::sleep_for(50ms);
    }
    ADD_FAILURE() << "the keyring daemon did not come on the bus";
  }

  fs::path folder_;
  int bus_ = 0;
  int keyring_ = 0;
  int watch_ = 0;
  std::string address_;
};

constexpr const char* lookup_arguments = "lookup xdg:schema org.kelvra.UserKey kelvra user-key";

class SecretServiceStore : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new testing::TemporaryFolder("kelvra-keyring");
    service_ = new PrivateSecretService(folder_->path() / "service");
    ::setenv("DBUS_SESSION_BUS_ADDRESS", service_->address().c_str(), 1);
  }
  static void TearDownTestSuite() {
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    delete service_;
    delete folder_;
  }
  void SetUp() override {
    ASSERT_NE(service_, nullptr);
    // Every case starts with an empty keyring and an empty key folder.
    service_->secret_tool("clear xdg:schema org.kelvra.UserKey kelvra user-key");
    fs::remove_all(data_home());
    with_keyring_.set("DBUS_SESSION_BUS_ADDRESS", service_->address());
    for (FakeEnvironment* environment : {&with_keyring_, &file_only_}) {
      environment->set("XDG_DATA_HOME", data_home().string());
    }
  }

  static fs::path data_home() { return folder_->path() / "data"; }
  std::string keyring_key() const { return service_->secret_tool(lookup_arguments).text; }
  fs::path key_file() const { return UserKeySecretStore(file_only_).key_path().value(); }

  static testing::TemporaryFolder* folder_;
  static PrivateSecretService* service_;
  FakeEnvironment with_keyring_;
  FakeEnvironment file_only_;
};
testing::TemporaryFolder* SecretServiceStore::folder_ = nullptr;
PrivateSecretService* SecretServiceStore::service_ = nullptr;

TEST_F(SecretServiceStore, TheKeyLivesInTheKeyringAndNoKeyFileIsMade) {
  const UserKeySecretStore store(with_keyring_);
  const std::string blob = store.protect("sk-canary").value();
  EXPECT_FALSE(fs::exists(key_file()));
  EXPECT_FALSE(fs::exists(key_file().parent_path()));
  const std::string stored = keyring_key();
  ASSERT_EQ(stored.size(), 64u) << stored;
  EXPECT_EQ(stored.find_first_not_of("0123456789abcdef"), std::string::npos);
  // The same key every time, also for another store object.
  EXPECT_EQ(UserKeySecretStore(with_keyring_).unprotect(store.protect("sk-2").value()).value(), "sk-2");
  EXPECT_EQ(UserKeySecretStore(with_keyring_).unprotect(blob).value(), "sk-canary");
  EXPECT_EQ(keyring_key(), stored);
  // Without the keyring there is nothing to open it with.
  EXPECT_FALSE(UserKeySecretStore(file_only_).unprotect(blob).ok());
}

TEST_F(SecretServiceStore, AKeyFilesKeyMovesIntoTheKeyringOnceAndWhatItSealedStillOpens) {
  // Saved before there was a keyring: the sign-in and a personal key.
  const std::string auth = UserKeySecretStore(file_only_).protect("refresh-token").value();
  const std::string credentials = UserKeySecretStore(file_only_).protect("sk-personal").value();
  ASSERT_TRUE(fs::exists(key_file()));
  EXPECT_EQ(keyring_key(), "");

  const UserKeySecretStore store(with_keyring_);
  EXPECT_EQ(store.unprotect(auth).value(), "refresh-token");
  EXPECT_FALSE(fs::exists(key_file()));
  EXPECT_EQ(keyring_key().size(), 64u);
  EXPECT_EQ(store.unprotect(credentials).value(), "sk-personal");
  EXPECT_EQ(store.unprotect(store.protect("sk-new").value()).value(), "sk-new");

  // From protect as well: the first save after the upgrade moves it.
  service_->secret_tool("clear xdg:schema org.kelvra.UserKey kelvra user-key");
  const std::string old = UserKeySecretStore(file_only_).protect("old").value();
  const std::string fresh = store.protect("fresh").value();
  EXPECT_FALSE(fs::exists(key_file()));
  EXPECT_EQ(store.unprotect(old).value(), "old");
  EXPECT_EQ(store.unprotect(fresh).value(), "fresh");
}

TEST_F(SecretServiceStore, AKeyFileWithAnotherKeyStaysAndOpensWhatItSealed) {
  const UserKeySecretStore store(with_keyring_);
  const std::string in_keyring = store.protect("keyring").value();
  // A session without the keyring made a key file of its own meanwhile.
  const std::string in_file = UserKeySecretStore(file_only_).protect("file").value();
  const std::string before = keyring_key();

  EXPECT_EQ(store.unprotect(in_file).value(), "file");
  EXPECT_EQ(store.unprotect(in_keyring).value(), "keyring");
  EXPECT_TRUE(fs::exists(key_file()));
  EXPECT_EQ(keyring_key(), before);
  // New saves use the keyring's key.
  const std::string later = store.protect("later").value();
  fs::remove(key_file());
  EXPECT_EQ(store.unprotect(later).value(), "later");
  EXPECT_FALSE(store.unprotect(in_file).ok());
}

TEST_F(SecretServiceStore, ABusWithoutASecretServiceFallsBackToTheKeyFile) {
  // libsecret's own switch for the service's name: nobody owns this one.
  ::setenv("SECRET_SERVICE_BUS_NAME", "org.kelvra.NoSecretService", 1);
  const UserKeySecretStore store(with_keyring_);
  auto blob = store.protect("sk-canary");
  ::unsetenv("SECRET_SERVICE_BUS_NAME");
  ASSERT_TRUE(blob.ok()) << blob.error().user_text;
  EXPECT_TRUE(fs::exists(key_file()));
  EXPECT_EQ(UserKeySecretStore(file_only_).unprotect(*blob).value(), "sk-canary");
  // Once the keyring answers, the key moves there.
  EXPECT_EQ(store.unprotect(*blob).value(), "sk-canary");
  EXPECT_FALSE(fs::exists(key_file()));
}

TEST_F(SecretServiceStore, ALockedKeyringIsAnErrorNotAFallback) {
  const UserKeySecretStore store(with_keyring_);
  const std::string blob = store.protect("sk-canary").value();
  const Output locked = service_->gdbus(
      "call --session --dest org.freedesktop.secrets --object-path /org/freedesktop/secrets"
      " --method org.freedesktop.Secret.Service.Lock \"['/org/freedesktop/secrets/collection/login']\"");
  ASSERT_EQ(locked.exit_code, 0) << locked.text;
  // No one answers the unlock prompt here: the keyring declines, and no
  // key file takes its place.
  auto opened = store.unprotect(blob);
  ASSERT_FALSE(opened.ok());
  EXPECT_EQ(opened.error().kind, ErrorKind::Io);
  EXPECT_TRUE(opened.error().user_text.starts_with("Secret Service: ")) << opened.error().user_text;
  EXPECT_FALSE(store.protect("x").ok());
  EXPECT_FALSE(fs::exists(key_file()));
  const Output unlocked = service_->gdbus(
      "call --session --dest org.freedesktop.secrets --object-path /org/freedesktop/secrets"
      " --method org.freedesktop.Secret.Service.Unlock \"['/org/freedesktop/secrets/collection/login']\"");
  EXPECT_EQ(unlocked.exit_code, 0) << unlocked.text;
}

}  // namespace
}  // namespace kelvra::platform

// The user key against a real Secret Service: a D-Bus session bus and a
// GNOME Keyring daemon of this process's own (testing/keyring/). The bus is
// the process's session bus (GLib keeps one per process), so each suite,
// with its own daemon, runs in a process of its own.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <chrono>
#include <future>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/log.h"
#include "platform/linux/keyring_user_key_gate.h"
#include "platform/linux/user_key_secret_store.h"
#include "testing/keyring/declining_prompter.h"
#include "testing/keyring/private_secret_service.h"
#include "testing/result_assertions.h"
#include "testing/temporary_folder.h"
#include "testing/wait_until.h"

namespace kelvra::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::PrivateSecretService;
using testing::SecretServiceSetup;

constexpr const char* lookup_arguments = "lookup xdg:schema org.kelvra.UserKey kelvra user-key";

// One daemon per suite, set up as the flags say; `copy` tells apart suites
// whose cases change the daemon's keyrings.
template <bool login_keyring, bool pending_prompter, int copy = 0>
class KeyringSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new testing::TemporaryFolder("kelvra-keyring");
    service_ = new PrivateSecretService(folder_->path() / "service",
                                        SecretServiceSetup{.login_keyring = login_keyring,
                                                           .pending_prompter = pending_prompter});
    ::setenv("DBUS_SESSION_BUS_ADDRESS", service_->address().c_str(), 1);
  }
  static void TearDownTestSuite() {
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    delete service_;
    delete folder_;
  }
  void SetUp() override {
    ASSERT_NE(service_, nullptr);
    // A case that ended early leaves the login keyring as the next one expects.
    if (login_keyring && service_->login_locked()) {
      ASSERT_TRUE(service_->unlock_login());
    }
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
  fs::path key_file() const { return value_of(UserKeySecretStore(file_only_).key_path()); }

  static testing::TemporaryFolder* folder_;
  static PrivateSecretService* service_;
  FakeEnvironment with_keyring_;
  FakeEnvironment file_only_;
};
template <bool login_keyring, bool pending_prompter, int copy>
testing::TemporaryFolder* KeyringSuite<login_keyring, pending_prompter, copy>::folder_ = nullptr;
template <bool login_keyring, bool pending_prompter, int copy>
PrivateSecretService* KeyringSuite<login_keyring, pending_prompter, copy>::service_ = nullptr;

// The states a gate went through, as its callback saw them.
struct SeenStates {
  std::mutex mutex;
  std::vector<UserKeyState> states;

  std::function<void(UserKeyState)> recorder() {
    return [this](UserKeyState state) {
      std::lock_guard lock(mutex);
      states.push_back(state);
    };
  }
  std::optional<UserKeyState> last() {
    std::lock_guard lock(mutex);
    if (states.empty()) return std::nullopt;
    return states.back();
  }
  std::size_t count() {
    std::lock_guard lock(mutex);
    return states.size();
  }
  // `state` is the last one seen, and more than `before` states were.
  bool reached(UserKeyState state, std::size_t before = 0) {
    return testing::wait_until([&] { return count() > before && last() == state; });
  }
};

using SecretServiceStore = KeyringSuite<true, false>;

TEST_F(SecretServiceStore, TheKeyLivesInTheKeyringAndNoKeyFileIsMade) {
  const UserKeySecretStore store(with_keyring_);
  const std::string blob = value_of(store.protect("sk-canary"));
  EXPECT_FALSE(fs::exists(key_file()));
  EXPECT_FALSE(fs::exists(key_file().parent_path()));
  const std::string stored = keyring_key();
  ASSERT_EQ(stored.size(), 64u) << stored;
  EXPECT_EQ(stored.find_first_not_of("0123456789abcdef"), std::string::npos);
  // The same key every time, also for another store object.
  EXPECT_EQ(value_of(UserKeySecretStore(with_keyring_).unprotect(value_of(store.protect("sk-2")))), "sk-2");
  EXPECT_EQ(value_of(UserKeySecretStore(with_keyring_).unprotect(blob)), "sk-canary");
  EXPECT_EQ(keyring_key(), stored);
  // Without the keyring there is nothing to open it with.
  EXPECT_FALSE(UserKeySecretStore(file_only_).unprotect(blob).ok());
}

TEST_F(SecretServiceStore, AKeyFilesKeyMovesIntoTheKeyringOnceAndWhatItSealedStillOpens) {
  // Saved before there was a keyring: the sign-in and a personal key.
  const std::string auth = value_of(UserKeySecretStore(file_only_).protect("refresh-token"));
  const std::string credentials = value_of(UserKeySecretStore(file_only_).protect("sk-personal"));
  ASSERT_TRUE(fs::exists(key_file()));
  EXPECT_EQ(keyring_key(), "");

  const UserKeySecretStore store(with_keyring_);
  EXPECT_EQ(value_of(store.unprotect(auth)), "refresh-token");
  EXPECT_FALSE(fs::exists(key_file()));
  EXPECT_EQ(keyring_key().size(), 64u);
  EXPECT_EQ(value_of(store.unprotect(credentials)), "sk-personal");
  EXPECT_EQ(value_of(store.unprotect(value_of(store.protect("sk-new")))), "sk-new");

  // From protect as well: the first save after the upgrade moves it.
  service_->secret_tool("clear xdg:schema org.kelvra.UserKey kelvra user-key");
  const std::string old = value_of(UserKeySecretStore(file_only_).protect("old"));
  const std::string fresh = value_of(store.protect("fresh"));
  EXPECT_FALSE(fs::exists(key_file()));
  EXPECT_EQ(value_of(store.unprotect(old)), "old");
  EXPECT_EQ(value_of(store.unprotect(fresh)), "fresh");
}

TEST_F(SecretServiceStore, AKeyFileWithAnotherKeyStaysAndOpensWhatItSealed) {
  const UserKeySecretStore store(with_keyring_);
  const std::string in_keyring = value_of(store.protect("keyring"));
  // A session without the keyring made a key file of its own meanwhile.
  const std::string in_file = value_of(UserKeySecretStore(file_only_).protect("file"));
  const std::string before = keyring_key();

  EXPECT_EQ(value_of(store.unprotect(in_file)), "file");
  EXPECT_EQ(value_of(store.unprotect(in_keyring)), "keyring");
  EXPECT_TRUE(fs::exists(key_file()));
  EXPECT_EQ(keyring_key(), before);
  // New saves use the keyring's key.
  const std::string later = value_of(store.protect("later"));
  fs::remove(key_file());
  EXPECT_EQ(value_of(store.unprotect(later)), "later");
  EXPECT_FALSE(store.unprotect(in_file).ok());
}

TEST_F(SecretServiceStore, ABusWithoutASecretServiceFallsBackToTheKeyFile) {
  // libsecret's own switch for the service's name: nobody owns this one.
  ::setenv("SECRET_SERVICE_BUS_NAME", "org.kelvra.NoSecretService", 1);
  const log::Capture log;
  {
    KeyringUserKeyGate gate(with_keyring_);
    SeenStates seen;
    gate.start(seen.recorder());
    ASSERT_TRUE(seen.reached(UserKeyState::NoService));
    const UserKeySecretStore gated(with_keyring_, &gate);
    EXPECT_EQ(value_of(gated.unprotect(value_of(gated.protect("gated")))), "gated");
  }
  const std::vector<std::string> said = log.matching(log::Stream::Out, "KELVRA_SECRETS");
  EXPECT_EQ(said, std::vector<std::string>{"KELVRA_SECRETS no Secret Service answers on the session bus; the user key "
                                           "is kept in " + key_file().string()});
  const UserKeySecretStore store(with_keyring_);
  auto blob = store.protect("sk-canary");
  ::unsetenv("SECRET_SERVICE_BUS_NAME");
  ASSERT_TRUE(blob.ok()) << blob.error().user_text;
  EXPECT_TRUE(fs::exists(key_file()));
  EXPECT_EQ(value_of(UserKeySecretStore(file_only_).unprotect(*blob)), "sk-canary");
  // Once the keyring answers, the key moves there.
  EXPECT_EQ(value_of(store.unprotect(*blob)), "sk-canary");
  EXPECT_FALSE(fs::exists(key_file()));
}

TEST_F(SecretServiceStore, ALockedKeyringRefusesInPlainWordsAndOpensOnceUnlocked) {
  const UserKeySecretStore store(with_keyring_);
  const std::string blob = value_of(store.protect("sk-canary"));
  ASSERT_TRUE(service_->lock_login());
  // The store never prompts: locked is an answer, and no key file takes
  // the keyring's place.
  for (const Result<std::string>& refused : {store.unprotect(blob), store.protect("x")}) {
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, ErrorKind::Refused);
    EXPECT_EQ(refused.error().user_text, keyring_locked_text);
    EXPECT_TRUE(refused.error().detail.starts_with("Secret Service: ")) << refused.error().detail;
  }
  EXPECT_FALSE(fs::exists(key_file()));
  ASSERT_TRUE(service_->unlock_login());
  EXPECT_EQ(value_of(store.unprotect(blob)), "sk-canary");
}

TEST_F(SecretServiceStore, AnUnlockedKeyringNeedsNoPromptAndTheGateIsReadyAtOnce) {
  KeyringUserKeyGate gate(with_keyring_);
  SeenStates seen;
  gate.start(seen.recorder());
  ASSERT_TRUE(seen.reached(UserKeyState::Ready));
  const UserKeySecretStore store(with_keyring_, &gate);
  EXPECT_EQ(value_of(store.unprotect(value_of(store.protect("sk-canary")))), "sk-canary");
  EXPECT_EQ(keyring_key().size(), 64u);
  EXPECT_FALSE(fs::exists(key_file()));
  gate.stop();
  EXPECT_EQ(seen.states, (std::vector{UserKeyState::Waiting, UserKeyState::Ready}));
}

// Locked before the program starts, and no prompter can be shown: the
// unlock prompt fails, and nothing ever owned the prompter's name.
TEST_F(SecretServiceStore, ALockedKeyringWithoutAPrompterIsLockedUntilTheDesktopUnlocksIt) {
  const std::string blob = value_of(UserKeySecretStore(with_keyring_).protect("sk-canary"));
  ASSERT_TRUE(service_->lock_login());
  KeyringUserKeyGate gate(with_keyring_, 20ms);
  SeenStates seen;
  gate.start(seen.recorder());
  ASSERT_TRUE(seen.reached(UserKeyState::Locked));
  const UserKeySecretStore store(with_keyring_, &gate);
  auto refused = store.unprotect(blob);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().kind, ErrorKind::Refused);
  EXPECT_EQ(error_of(store.protect("x")).kind, ErrorKind::Refused);
  EXPECT_FALSE(fs::exists(key_file()));

  // Asking again prompts again (Waiting), and fails again: the keyring
  // had nothing to show its prompt on, which the rechecks keep saying.
  const std::size_t before = seen.count();
  gate.ask_again();
  ASSERT_TRUE(seen.reached(UserKeyState::LockedNoPrompt, before + 1));
  EXPECT_EQ(seen.states[before], UserKeyState::Waiting);
  EXPECT_TRUE(service_->login_locked());

  ASSERT_TRUE(service_->unlock_login());
  ASSERT_TRUE(seen.reached(UserKeyState::Ready));
  EXPECT_EQ(value_of(store.unprotect(blob)), "sk-canary");

  // Locked again by the desktop while in use: the next call says so and
  // the gate follows.
  ASSERT_TRUE(service_->lock_login());
  EXPECT_EQ(error_of(store.unprotect(blob)).kind, ErrorKind::Refused);
  ASSERT_TRUE(seen.reached(UserKeyState::Locked));
  ASSERT_TRUE(service_->unlock_login());
  ASSERT_TRUE(seen.reached(UserKeyState::Ready));
  gate.stop();
}

// A prompter on the bus that the prompt is dismissed at: the user's answer,
// so asking again stays an offer rather than "unlock it from the desktop".
TEST_F(SecretServiceStore, AnUnlockDeclinedAtAPrompterIsLockedNotUnprompted) {
  ASSERT_TRUE(service_->lock_login());
  const testing::DecliningPrompter prompter(service_->address());
  KeyringUserKeyGate gate(with_keyring_, std::chrono::hours(1));
  SeenStates seen;
  gate.start(seen.recorder());
  ASSERT_TRUE(seen.reached(UserKeyState::Locked));
  const std::size_t before = seen.count();
  gate.ask_again();
  ASSERT_TRUE(seen.reached(UserKeyState::Locked, before + 1));
  EXPECT_EQ(seen.states[before], UserKeyState::Waiting);
  EXPECT_TRUE(service_->login_locked());
}

// Unlocked on asking again, the keyring keeps its own key: a key file with
// another one stays beside it and is not moved in.
TEST_F(SecretServiceStore, AnswerToAskingAgainNeverReplacesTheKeyringsKeyWithTheFilesKey) {
  const std::string in_keyring = value_of(UserKeySecretStore(with_keyring_).protect("keyring"));
  const std::string in_file = value_of(UserKeySecretStore(file_only_).protect("file"));
  const std::string kept = keyring_key();
  ASSERT_TRUE(service_->lock_login());
  KeyringUserKeyGate gate(with_keyring_, std::chrono::hours(1));
  SeenStates seen;
  gate.start(seen.recorder());
  ASSERT_TRUE(seen.reached(UserKeyState::Locked));
  ASSERT_TRUE(service_->unlock_login());
  gate.ask_again();
  ASSERT_TRUE(seen.reached(UserKeyState::Ready));
  EXPECT_EQ(keyring_key(), kept);
  EXPECT_TRUE(fs::exists(key_file()));
  const UserKeySecretStore store(with_keyring_, &gate);
  EXPECT_EQ(value_of(store.unprotect(in_keyring)), "keyring");
  EXPECT_EQ(value_of(store.unprotect(in_file)), "file");
}

// Started on demand outside a desktop login: no default collection, and
// no prompter to ask for a new keyring's password, or the user cancels it.
using NoDefaultCollection = KeyringSuite<false, false>;

TEST_F(NoDefaultCollection, TheKeyIsKeptInThePrivateKeyFileAndSaidSo) {
  KeyringUserKeyGate gate(with_keyring_);
  SeenStates seen;
  gate.start(seen.recorder());
  ASSERT_TRUE(seen.reached(UserKeyState::InKeyFile));
  EXPECT_EQ(gate.key_file_text(), key_file().string());
  const UserKeySecretStore store(with_keyring_, &gate);
  const std::string blob = value_of(store.protect("refresh-token"));
  EXPECT_EQ(fs::status(key_file()).permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(fs::status(key_file().parent_path()).permissions(), fs::perms::owner_all);
  EXPECT_EQ(keyring_key(), "");
  EXPECT_EQ(value_of(store.unprotect(blob)), "refresh-token");
  EXPECT_EQ(value_of(UserKeySecretStore(file_only_).unprotect(blob)), "refresh-token");
  gate.stop();
  // Without the gate's answer too: a first save finds no collection and
  // keeps to the file.
  fs::remove_all(data_home());
  const UserKeySecretStore ungated(with_keyring_);
  EXPECT_EQ(value_of(ungated.unprotect(value_of(ungated.protect("sk")))), "sk");
  EXPECT_TRUE(fs::exists(key_file()));
}

// Declined once, the new keyring is not asked for at every start: the key
// file that holds the key remembers it, and the saved sign-in opens at
// once. Asked for on purpose, it is prompted for again.
TEST_F(NoDefaultCollection, ADeclinedNewKeyringIsNotAskedForAgainWhileTheKeyFileHoldsTheKey) {
  int before = service_->prompts_asked();
  std::string sign_in;
  {
    KeyringUserKeyGate first(with_keyring_);
    SeenStates seen;
    first.start(seen.recorder());
    ASSERT_TRUE(seen.reached(UserKeyState::InKeyFile));
    EXPECT_GT(service_->prompts_asked(), before);
    sign_in = value_of(UserKeySecretStore(with_keyring_, &first).protect("refresh-token"));
  }
  ASSERT_TRUE(fs::exists(key_file()));
  before = service_->prompts_asked();

  KeyringUserKeyGate second(with_keyring_);
  SeenStates seen;
  second.start(seen.recorder());
  ASSERT_TRUE(seen.reached(UserKeyState::InKeyFile));
  EXPECT_EQ(seen.states, (std::vector{UserKeyState::Waiting, UserKeyState::InKeyFile}));
  EXPECT_EQ(value_of(UserKeySecretStore(with_keyring_, &second).unprotect(sign_in)), "refresh-token");
  EXPECT_EQ(service_->prompts_asked(), before);

  const std::size_t asked = seen.count();
  second.ask_again();
  ASSERT_TRUE(seen.reached(UserKeyState::InKeyFile, asked + 1));
  EXPECT_GT(service_->prompts_asked(), before);
  EXPECT_TRUE(fs::exists(key_file()));
  EXPECT_EQ(keyring_key(), "");
}

// A default keyring made meanwhile (here over D-Bus, as a keyring manager
// does): asked again, the key file's key moves there and the file goes.
using NewDefaultCollection = KeyringSuite<false, false, 1>;

TEST_F(NewDefaultCollection, AskedAgainTheKeyMovesIntoANewDefaultKeyringAndTheFileGoes) {
  const std::string sign_in = value_of(UserKeySecretStore(file_only_).protect("refresh-token"));
  KeyringUserKeyGate gate(with_keyring_);
  SeenStates seen;
  gate.start(seen.recorder());
  ASSERT_TRUE(seen.reached(UserKeyState::InKeyFile));
  ASSERT_TRUE(service_->make_login());
  EXPECT_TRUE(fs::exists(key_file()));

  const std::size_t asked = seen.count();
  gate.ask_again();
  ASSERT_TRUE(seen.reached(UserKeyState::Ready, asked));
  EXPECT_EQ(seen.states[asked], UserKeyState::Waiting);
  EXPECT_FALSE(fs::exists(key_file()));
  EXPECT_EQ(keyring_key().size(), 64u);
  EXPECT_EQ(value_of(UserKeySecretStore(with_keyring_, &gate).unprotect(sign_in)), "refresh-token");
}

// A prompter that never answers: the prompt stays open as long as the
// user likes, and a quit neither waits for it nor dismisses it.
using PendingPrompt = KeyringSuite<true, true>;

TEST_F(PendingPrompt, StopLeavesAnOpenUnlockPromptToTheDesktopAndReleasesTheWaitingCalls) {
  const std::string blob = value_of(UserKeySecretStore(with_keyring_).protect("sk-canary"));
  ASSERT_TRUE(service_->lock_login());
  KeyringUserKeyGate gate(with_keyring_);
  SeenStates seen;
  gate.start(seen.recorder());
  ASSERT_TRUE(seen.reached(UserKeyState::Waiting));
  ASSERT_TRUE(testing::wait_until([&] { return service_->prompt_open(); }));
  const UserKeySecretStore store(with_keyring_, &gate);
  auto waiting = std::async(std::launch::async, [&] { return store.unprotect(blob); });
  EXPECT_EQ(waiting.wait_for(100ms), std::future_status::timeout);
  auto stopped = std::async(std::launch::async, [&] { gate.stop(); });
  // A hang would be the fault.
  ASSERT_EQ(stopped.wait_for(testing::generous_deadline), std::future_status::ready);
  ASSERT_EQ(waiting.wait_for(testing::generous_deadline), std::future_status::ready);
  auto released = waiting.get();
  ASSERT_FALSE(released.ok());
  EXPECT_EQ(released.error().kind, ErrorKind::Closed);
  EXPECT_EQ(seen.states, std::vector{UserKeyState::Waiting});
  EXPECT_FALSE(fs::exists(key_file()));
  // The daemon that asked still runs, its prompt open for the user.
  EXPECT_TRUE(service_->prompt_open());
  EXPECT_EQ(service_->service_owner_pid(), service_->daemon_pid());
  EXPECT_TRUE(service_->login_locked());
}

// A prompt that never answers (a service that never completes it, or a
// user who leaves it): within its bound the gate says so and lets the
// waiting calls go with the locked refusal, asking again is bounded too
// while the first prompt stays open, and the desktop's unlock is still taken.
TEST_F(PendingPrompt, AnUnansweredUnlockIsSaidWithinItsBoundAndItsLaterAnswerStillCounts) {
  const std::string blob = value_of(UserKeySecretStore(with_keyring_).protect("sk-canary"));
  ASSERT_TRUE(service_->lock_login());
  KeyringUserKeyGate gate(with_keyring_, 20ms, 500ms, 300ms);
  SeenStates seen;
  gate.start(seen.recorder());
  ASSERT_TRUE(seen.reached(UserKeyState::Unanswered));
  EXPECT_EQ(seen.states, (std::vector{UserKeyState::Waiting, UserKeyState::Unanswered}));
  EXPECT_TRUE(service_->prompt_open());
  const UserKeySecretStore store(with_keyring_, &gate);
  auto refused = std::async(std::launch::async, [&] { return store.unprotect(blob); });
  ASSERT_EQ(refused.wait_for(testing::generous_deadline), std::future_status::ready);
  const auto locked = refused.get();
  ASSERT_FALSE(locked.ok());
  EXPECT_EQ(locked.error().kind, ErrorKind::Refused);
  EXPECT_EQ(locked.error().user_text, keyring_locked_text);

  // Asked again: the new ask is bounded as the first (gnome-keyring queues
  // its prompt behind the open one).
  gate.ask_again();
  ASSERT_TRUE(seen.reached(UserKeyState::Unanswered, 3));
  EXPECT_EQ(seen.states, (std::vector{UserKeyState::Waiting, UserKeyState::Unanswered, UserKeyState::Waiting,
                                      UserKeyState::Unanswered}));

  // Unlocked at the desktop while both prompts stay open: a look finds it.
  ASSERT_TRUE(service_->unlock_login());
  ASSERT_TRUE(seen.reached(UserKeyState::Ready, 4));
  EXPECT_EQ(value_of(store.unprotect(blob)), "sk-canary");
  EXPECT_FALSE(fs::exists(key_file()));
  auto stopped = std::async(std::launch::async, [&] { gate.stop(); });
  ASSERT_EQ(stopped.wait_for(testing::generous_deadline), std::future_status::ready);
  EXPECT_EQ(service_->service_owner_pid(), service_->daemon_pid());
}

}  // namespace
}  // namespace kelvra::platform

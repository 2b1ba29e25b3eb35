// kelvra as a child process against a keyring daemon of the test's own
// (testing/keyring/): the keyring's prompt never holds the window or a quit.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <signal.h>

#include "platform/linux/user_key_file.h"
#include "testing/keyring/private_secret_service.h"
#include "testing/temporary_folder.h"
#include "testing/wait_until.h"

namespace {

using kelvra::testing::PrivateSecretService;
using kelvra::testing::SecretServiceSetup;

constexpr int deadline_ms = 120000;

QProcessEnvironment keyring_environment(const std::filesystem::path& folder, const PrivateSecretService& service) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove("DISPLAY");
  environment.remove("WAYLAND_DISPLAY");
  environment.insert("QT_QPA_PLATFORM", "offscreen");
  environment.insert("APPDATA", QString::fromStdString((folder / "app").string()));
  environment.insert("XDG_DATA_HOME", QString::fromStdString((folder / "data").string()));
  environment.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromStdString(service.address()));
  return environment;
}

// Standard output up to and including the first line starting with `prefix`.
QString read_until_line(QProcess& process, const QString& prefix) {
  QString output;
  const QDeadlineTimer deadline(deadline_ms);
  while (!deadline.hasExpired()) {
    while (process.canReadLine()) {
      const QString line = QString::fromUtf8(process.readLine());
      output += line;
      if (line.startsWith(prefix)) return output;
    }
    if (process.state() == QProcess::NotRunning) break;
    process.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
  }
  return output;
}

// SIGTERM ends the program cleanly within a bound on a hang: the open
// prompt is neither waited for nor dismissed, and no key file stands in
// for the keyring.
void quits_leaving_the_prompt_open(QProcess& program, const std::filesystem::path& folder,
                                   const PrivateSecretService& service) {
  ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
  ASSERT_TRUE(program.waitForFinished(deadline_ms));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
  EXPECT_FALSE(std::filesystem::exists(folder / "data" / "kelvra-keys"));
  // The same daemon still answers, its prompt still open for the user.
  EXPECT_TRUE(service.prompt_open());
  EXPECT_EQ(service.service_owner_pid(), service.daemon_pid());
}

// The login keyring is locked and its unlock prompt stays open, as when
// the user leaves the desktop's dialog unanswered. A quit leaves the prompt
// to the desktop: gnome-keyring 42 ends itself when a waiting prompt is
// dismissed, and its successor starts with the login keyring locked.
TEST(ProgramKeyring, APendingUnlockPromptHoldsNeitherTheWindowNorSigterm) {
  kelvra::testing::TemporaryFolder folder("kelvra-program-keyring");
  const PrivateSecretService service(folder.path() / "service", SecretServiceSetup{.pending_prompter = true});
  ASSERT_TRUE(service.lock_login());
  QProcess program;
  program.setProcessEnvironment(keyring_environment(folder.path(), service));
  program.start(KELVRA_PROGRAM, {});
  ASSERT_TRUE(program.waitForStarted(deadline_ms));
  const QString output = read_until_line(program, "KELVRA_WINDOW ");
  ASSERT_TRUE(output.contains("KELVRA_WINDOW title=Kelvra")) << output.toStdString()
                                                            << program.readAllStandardError().toStdString();
  ASSERT_TRUE(kelvra::testing::wait_until([&] { return service.prompt_open(); }));
  EXPECT_TRUE(service.login_locked());
  quits_leaving_the_prompt_open(program, folder.path(), service);
}

// An unlock prompt that never answers (a service that never completes it,
// or a user who leaves it): within its bound the window goes on without
// the saved sign-in, and the quit stays clean and leaves the prompt open.
TEST(ProgramKeyring, AnUnlockPromptThatNeverAnswersIsSaidWithinItsBoundAndTheQuitStaysClean) {
  kelvra::testing::TemporaryFolder folder("kelvra-program-keyring");
  const PrivateSecretService service(folder.path() / "service", SecretServiceSetup{.pending_prompter = true});
  ASSERT_TRUE(service.lock_login());
  QProcess program;
  // The daemon's own call to its prompter ends at D-Bus's 25 s: a shorter
  // bound meets the prompt while it is open.
  QProcessEnvironment environment = keyring_environment(folder.path(), service);
  environment.insert("KELVRA_KEYRING_ANSWER_WAIT_MS", "1500");
  program.setProcessEnvironment(environment);
  program.start(KELVRA_PROGRAM, {});
  ASSERT_TRUE(program.waitForStarted(deadline_ms));
  const QString output = read_until_line(program, "KELVRA_SECRETS the keyring has not answered");
  ASSERT_TRUE(output.contains("KELVRA_SECRETS the keyring has not answered within 1.5 s"))
      << output.toStdString() << program.readAllStandardError().toStdString();
  EXPECT_TRUE(service.prompt_open());
  quits_leaving_the_prompt_open(program, folder.path(), service);
}

// A new keyring declined at the first start (the key file then holds the
// key): the next start asks for none and keeps to the file.
TEST(ProgramKeyring, ADeclinedNewKeyringIsNotAskedForAtTheNextStart) {
  kelvra::testing::TemporaryFolder folder("kelvra-program-keyring");
  const PrivateSecretService service(folder.path() / "service", SecretServiceSetup{.login_keyring = false});
  const auto key_file = folder.path() / "data" / "kelvra-keys" / "user.key";
  ASSERT_TRUE(kelvra::platform::create_user_key_file(key_file).ok());
  QProcess program;
  program.setProcessEnvironment(keyring_environment(folder.path(), service));
  program.start(KELVRA_PROGRAM, {});
  ASSERT_TRUE(program.waitForStarted(deadline_ms));
  const QString output = read_until_line(program, "KELVRA_SECRETS ");
  EXPECT_TRUE(output.contains("KELVRA_SECRETS the Secret Service has no keyring for the user key; it is kept in " +
                              QString::fromStdString(key_file.string())))
      << output.toStdString();
  EXPECT_EQ(service.prompts_asked(), 0);
  ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
  ASSERT_TRUE(program.waitForFinished(deadline_ms));
  EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
  EXPECT_TRUE(std::filesystem::exists(key_file));
}

}  // namespace

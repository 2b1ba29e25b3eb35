/*
 * Runs a D-Bus session bus and a GNOME Keyring daemon as child processes inside one folder, and
 * drives the daemon for tests. The constructor's order matters: configuration files first, then
 * the bus, whose printed address the daemon and later calls need, then the daemon, and last a
 * watch over both. Locking and state queries run command-line tools through run_shell and judge
 * their exit code or text. Unlocking and making the login keyring use GDBus directly, because the
 * password has to travel in a session opened on the same connection.
 */
#include "testing/keyring/private_secret_service.h"

#include <gio/gio.h>
#include <stdio.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "base/check.h"
#include "platform/child_process.h"

namespace kelvra::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Used twice, as the daemon's input at start and as the secret in with_password; both have to
// match for unlock_login to open a keyring made at start.
constexpr const char* password = "keyring-password";
constexpr const char* login_path = "/org/freedesktop/secrets/collection/login";

// Collects only standard output, so callers that want error text add 2>&1 themselves. The exit
// code stays -1 when the pipe cannot be opened.
ShellOutput run_shell(const std::string& command) {
  ShellOutput output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return output;
  char buffer[256];
  while (std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe)) output.text.append(buffer, read);
  const int status = ::pclose(pipe);
  // A shell ended by a signal has no exit code and gives -1; a normal `exit 1` gives 1.
  output.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return output;
}

// The prompter's name activates a process that notes the try in `prompts`
// and never takes the name: failing, the daemon's prompt fails at once (a
// child that exits 0 would leave the bus waiting for the name), or with
// `pending` it waits for as long as the test process runs.
void write_prompter(const fs::path& services, const fs::path& prompts, bool pending) {
  fs::create_directories(services);
  // `kill -0` sends no signal and only tests whether the process exists. The test's pid is written
  // into the command as a number, so the activated shell ends by itself within about a second of
  // the test.
  const std::string wait =
      pending ? "; while kill -0 " + std::to_string(::getpid()) + " 2>/dev/null; do sleep 1; done" : "; exit 1";
  // The temporary stream is flushed and closed at the end of this statement, so the file is
  // complete before the bus starts.
  std::ofstream(services / "org.gnome.keyring.SystemPrompter.service")
      << "[D-BUS Service]\nName=org.gnome.keyring.SystemPrompter\n"
      << "Exec=/bin/sh -c \"echo prompt >>'" << prompts.string() << "'" << wait << "\"\n";
}

}  // namespace

PrivateSecretService::PrivateSecretService(const fs::path& folder, SecretServiceSetup setup) : folder_(folder) {
  fs::create_directories(folder_ / "runtime");
  // A runtime directory has to be accessible to its owner alone, so the default permissions are
  // replaced.
  fs::permissions(folder_ / "runtime", fs::perms::owner_all);
  fs::create_directories(folder_ / "home");
  write_prompter(folder_ / "services", folder_ / "prompts", setup.pending_prompter);
  // The limit is in milliseconds: 3600000 is one hour. It keeps the bus from giving up on a
  // pending prompter, which never takes its name.
  const std::string services = "<servicedir>" + (folder_ / "services").string() +
                               "</servicedir><limit name=\"service_start_timeout\">3600000</limit>";
  // With unix:dir the bus picks the socket's name in the folder itself, so the address is known
  // only once it is printed. The policy lets any client own any name, which the daemon and the
  // prompters need.
  std::ofstream(folder_ / "bus.conf") << "<busconfig><type>session</type><listen>unix:dir=" << folder_.string()
                                      << "</listen><auth>EXTERNAL</auth>" << services
                                      << "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                                         "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n";
  // `exec` turns the shell into dbus-daemon and --nofork keeps it in that process, so the pid kept
  // in bus_ is the bus itself, the one to be killed later.
  bus_ = platform::spawn_child("/bin/bash",
                               {"-c", "exec dbus-daemon --config-file=\"$1\" --nofork --print-address=1 >\"$2\" 2>/dev/null",
                                "bus", (folder_ / "bus.conf").string(), (folder_ / "address").string()},
                               "dbus-daemon")
             .value();
  // The shell creates the address file empty before the bus writes to it, so a missing file and an
  // empty one both mean "not yet" and are read again every 20 ms.
  for (auto deadline = std::chrono::steady_clock::now() + 20s;
       address_.empty() && std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(20ms)) {
    std::ifstream file(folder_ / "address");
    std::getline(file, address_);
  }
  KELVRA_CHECK(!address_.empty(), "the session bus did not start");
  // Written without a newline, so the daemon's input is exactly the string that with_password
  // sends later.
  std::ofstream(folder_ / "password") << password;
  const std::string unlock = setup.login_keyring ? "--unlock " : "";
  // Home, data and runtime directories all point into the folder, which keeps the user's own
  // keyrings out of the test. `env` and `exec` both replace their process, so keyring_ is the
  // daemon's pid.
  keyring_ = platform::spawn_child(
                 "/usr/bin/env",
                 {"DBUS_SESSION_BUS_ADDRESS=" + address_, "HOME=" + (folder_ / "home").string(),
                  "XDG_DATA_HOME=" + (folder_ / "home/share").string(),
                  "XDG_RUNTIME_DIR=" + (folder_ / "runtime").string(), "/bin/bash", "-c",
                  "exec gnome-keyring-daemon --foreground " + unlock + "--components=secrets <\"$1\" >/dev/null 2>&1",
                  "keyring", (folder_ / "password").string()},
                 "gnome-keyring-daemon")
                 .value();
  bool answered = false;
  for (auto deadline = std::chrono::steady_clock::now() + 20s;
       !answered && std::chrono::steady_clock::now() < deadline; std::this_thread::sleep_for(50ms)) {
    // Asks the bus, not the service, so the question can be answered before the daemon is there.
    answered = gdbus("call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus"
                     " --method org.freedesktop.DBus.NameHasOwner org.freedesktop.secrets")
                   .text.find("true") != std::string::npos;
  }
  KELVRA_CHECK(answered, "the keyring daemon did not come on the bus");
  // Started last because it needs the pids of both children.
  watch_ = platform::spawn_child("/bin/bash",
                                 {"-c", "while kill -0 \"$1\" 2>/dev/null; do sleep 1; done; kill \"$2\" \"$3\"", "watch",
                                  std::to_string(::getpid()), std::to_string(bus_), std::to_string(keyring_)},
                                 "owner watch")
               .value();
}

// The watch goes first, so it cannot signal the other two pids after they are reaped and perhaps
// reused. The daemon goes before the bus it is connected to.
PrivateSecretService::~PrivateSecretService() {
  (void)platform::kill_and_wait_child(watch_);
  (void)platform::kill_and_wait_child(keyring_);
  (void)platform::kill_and_wait_child(bus_);
}

// The arguments become part of a shell command line, so callers quote them for the shell. Error
// messages end up in the text too.
ShellOutput PrivateSecretService::gdbus(const std::string& arguments) const {
  return run_shell("DBUS_SESSION_BUS_ADDRESS='" + address_ + "' gdbus " + arguments + " 2>&1");
}

ShellOutput PrivateSecretService::secret_tool(const std::string& arguments) const {
  return run_shell("DBUS_SESSION_BUS_ADDRESS='" + address_ + "' secret-tool " + arguments + " 2>&1");
}

// True means the daemon accepted the call; login_locked tells whether the keyring is now locked.
bool PrivateSecretService::lock_login() const {
  return gdbus(std::string("call --session --dest org.freedesktop.secrets --object-path /org/freedesktop/secrets"
                           " --method org.freedesktop.Secret.Service.Lock \"['") +
               login_path + "']\"")
             .exit_code == 0;
}

// False also covers a failed query or a keyring that does not exist, as neither prints the
// property.
bool PrivateSecretService::login_locked() const {
  return gdbus(std::string("introspect --session --dest org.freedesktop.secrets --only-properties --object-path ") +
               login_path)
             .text.find("Locked = true") != std::string::npos;
}

// A failed introspection prints no node and so counts as no open prompt.
bool PrivateSecretService::prompt_open() const {
  return gdbus("introspect --session --dest org.freedesktop.secrets --object-path /org/freedesktop/secrets/prompt")
             .text.find("node ") != std::string::npos;
}

// Each activation of the prompter's service appends one line, so three tries give 3 and a file not
// yet created gives 0. While a prompter such as SilentPrompter owns the name, the bus activates
// nothing and the count stands still.
int PrivateSecretService::prompts_asked() const {
  std::ifstream file(folder_ / "prompts");
  int count = 0;
  for (std::string line; std::getline(file, line);) ++count;
  return count;
}

int PrivateSecretService::service_owner_pid() const {
  const ShellOutput owner = gdbus(
      "call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus"
      " --method org.freedesktop.DBus.GetConnectionUnixProcessID org.freedesktop.secrets");
  // "(uint32 1234,)" when someone owns it.
  const auto number = owner.text.find("uint32 ");
  if (owner.exit_code != 0 || number == std::string::npos) return 0;
  // 7 is the length of "uint32 ", and atoi stops at the comma, so the example above gives 1234.
  return std::atoi(owner.text.c_str() + number + 7);
}

namespace {

// The daemon's own interface for a login manager: the password goes in a
// plain session opened on the same connection. `call` gets the connection
// and the secret; false when the session could not be opened.
template <class Call>
bool with_password(const std::string& address, Call call) {
  GError* error = nullptr;
  GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
      address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  if (bus == nullptr) {
    g_error_free(error);
    return false;
  }
  bool done = false;
  // The plain algorithm needs no input, hence the empty string. The reply holds an output value,
  // unused here, and the session's object path.
  GVariant* opened = g_dbus_connection_call_sync(
      bus, "org.freedesktop.secrets", "/org/freedesktop/secrets", "org.freedesktop.Secret.Service", "OpenSession",
      g_variant_new("(sv)", "plain", g_variant_new_string("")), G_VARIANT_TYPE("(vo)"), G_DBUS_CALL_FLAGS_NONE, 10000,
      nullptr, &error);
  if (opened != nullptr) {
    const gchar* session = nullptr;
    GVariant* output = nullptr;
    g_variant_get(opened, "(v&o)", &output, &session);
    // The Secret Service's secret struct: session path, empty algorithm parameters, the password's
    // bytes and a content type. It is a floating reference, so `call` should put it into exactly
    // one message, which then takes it over.
    GVariant* secret = g_variant_new(
        "(o@ay@ays)", session, g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, "", 0, 1),
        g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, password, std::char_traits<char>::length(password), 1),
        "text/plain");
    done = call(bus, secret);
    g_variant_unref(output);
    // `session` points into this reply, so it is released only after `call` has returned.
    g_variant_unref(opened);
  }
  if (error != nullptr) g_error_free(error);
  g_object_unref(bus);
  return done;
}

// A call of the daemon's that answers `type`; whether it did, and its reply.
bool call_daemon(GDBusConnection* bus, const char* interface, const char* method, GVariant* parameters,
                 const GVariantType* type, GVariant** reply = nullptr) {
  // A null `type` accepts any reply; otherwise a reply of another type counts as a failure.
  // Floating `parameters` are consumed by the call.
  GVariant* answer =
      g_dbus_connection_call_sync(bus, "org.freedesktop.secrets", "/org/freedesktop/secrets", interface, method,
                                  parameters, type, G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, nullptr);
  if (answer == nullptr) return false;
  // The caller that asks for the reply owns it and has to unref it, as make_login does.
  if (reply != nullptr) {
    *reply = answer;
  } else {
    g_variant_unref(answer);
  }
  return true;
}

constexpr const char* internal_interface = "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface";

}  // namespace

// Needs both the daemon's reply and a separate query that no longer shows the keyring as locked.
// `@` in the format inserts the secret already built.
bool PrivateSecretService::unlock_login() const {
  return with_password(address_,
                       [](GDBusConnection* bus, GVariant* secret) {
                         return call_daemon(bus, internal_interface, "UnlockWithMasterPassword",
                                            g_variant_new("(o@(oayays))", login_path, secret), nullptr);
                       }) &&
         !login_locked();
}

bool PrivateSecretService::make_login() const {
  return with_password(address_, [](GDBusConnection* bus, GVariant* secret) {
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&properties, "{sv}", "org.freedesktop.Secret.Collection.Label", g_variant_new_string("Login"));
    GVariant* created = nullptr;
    // Building the parameters consumes the properties builder, so neither outcome has to clear it.
    if (!call_daemon(bus, internal_interface, "CreateWithMasterPassword",
                     g_variant_new("(a{sv}@(oayays))", &properties, secret), G_VARIANT_TYPE("(o)"), &created)) {
      return false;
    }
    const gchar* collection = nullptr;
    g_variant_get(created, "(&o)", &collection);
    // `collection` borrows from `created`, which therefore outlives this call. If only the alias
    // fails, the result is false although the keyring now exists.
    const bool named = call_daemon(bus, "org.freedesktop.Secret.Service", "SetAlias",
                                   g_variant_new("(so)", "default", collection), nullptr);
    g_variant_unref(created);
    return named;
  });
}

}  // namespace kelvra::testing

#include "platform/linux/single_instance.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <stop_token>

#include "base/log.h"
#include "base/thread_name.h"
#include "platform/instance_reads.h"
#include "platform/linux/user_runtime_folder.h"

namespace kelvra::platform {

struct InstanceClaimAccess {
  static std::unique_ptr<InstanceGuard> make(std::unique_ptr<FileLock> lock, FileDescriptor listener) {
    return std::unique_ptr<InstanceGuard>(new InstanceGuard(std::move(lock), std::move(listener)));
  }
};

namespace {

using Clock = std::chrono::steady_clock;

// A request's bytes get this long to arrive; a client that holds the
// socket longer is dropped, so a stuck one cannot keep the next waiting.
constexpr auto request_read_limit = std::chrono::seconds(1);

std::string system_text(std::string_view step) { return fmt::format("{}: {}", step, std::strerror(errno)); }

std::optional<sockaddr_un> socket_address(const std::filesystem::path& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string& text = path.native();
  if (text.size() >= sizeof address.sun_path) return std::nullopt;
  std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
  return address;
}

int milliseconds_left(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

// Reads up to one line, at most show_request_max_bytes, until `deadline`.
// Nothing when `wake` fires first.
std::optional<std::string> read_request(int client, int wake, Clock::time_point deadline) {
  std::string bytes;
  char buffer[256];
  while (const std::size_t room = request_room(bytes)) {
    pollfd waits[2] = {{client, POLLIN, 0}, {wake, POLLIN, 0}};
    const int ready = ::poll(waits, 2, milliseconds_left(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (waits[1].revents != 0) return std::nullopt;
    if (ready <= 0) break;
    const ssize_t got = ::recv(client, buffer, std::min(sizeof buffer, room), 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    bytes.append(buffer, static_cast<std::size_t>(got));
  }
  return bytes;
}

bool peer_is_this_user(int client) {
  ucred credentials{};
  socklen_t length = sizeof credentials;
  return ::getsockopt(client, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
         credentials.uid == ::geteuid();
}

InstanceClaim unguarded(std::string reason) {
  return InstanceClaim{.kind = InstanceClaim::Kind::Unguarded, .guard = nullptr, .reason = std::move(reason)};
}

InstanceClaim handed_over(InstanceClaim::Kind kind, std::string reason) {
  return InstanceClaim{.kind = kind, .guard = nullptr, .reason = std::move(reason)};
}

Error stopped() { return make_error(ErrorKind::Closed, "stopped"); }

// How often a full queue (a program that does not accept) is tried again,
// and the lock while its holder ends.
constexpr auto connect_retry = std::chrono::milliseconds(50);
constexpr auto lock_retry = std::chrono::milliseconds(50);

// A descriptor that becomes readable once `stop` is requested, for poll.
class StopWake {
 public:
  static Result<std::unique_ptr<StopWake>> make(const std::stop_token& stop) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return fail(ErrorKind::Io, system_text("pipe"));
    return std::unique_ptr<StopWake>(new StopWake(ends, stop));
  }
  int fd() const { return read_.get(); }
  // Waits up to `limit`; true once the stop is requested.
  bool wait(std::chrono::milliseconds limit) const {
    pollfd ready{read_.get(), POLLIN, 0};
    while (::poll(&ready, 1, static_cast<int>(limit.count())) < 0 && errno == EINTR) {
    }
    return ready.revents != 0;
  }

 private:
  struct Write {
    int fd;
    void operator()() const { [[maybe_unused]] const ssize_t written = ::write(fd, "x", 1); }
  };
  StopWake(const int ends[2], const std::stop_token& stop)
      : read_(ends[0]), write_(ends[1]), waking_(stop, Write{write_.get()}) {}

  FileDescriptor read_;
  FileDescriptor write_;
  std::stop_callback<Write> waking_;  // last: it goes first, before the pipe
};

}  // namespace

InstanceGuard::InstanceGuard(std::unique_ptr<FileLock> lock, FileDescriptor listener)
    : lock_(std::move(lock)), listener_(std::move(listener)), wake_read_(-1), wake_write_(-1) {}

InstanceGuard::~InstanceGuard() { stop_serving(); }

void InstanceGuard::serve(ShowHandler on_show) {
  std::lock_guard lock(mutex_);
  if (thread_.joinable()) return;
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) {
    log::failure("KELVRA_INSTANCE {}", system_text("pipe"));
    return;
  }
  wake_read_ = FileDescriptor(ends[0]);
  wake_write_ = FileDescriptor(ends[1]);
  thread_ = std::thread([this, on_show = std::move(on_show)] { run(on_show); });
}

void InstanceGuard::stop_serving() {
  std::lock_guard lock(mutex_);
  if (thread_.joinable()) {
    serving_.request_stop();
    [[maybe_unused]] const ssize_t written = ::write(wake_write_.get(), "x", 1);
    thread_.join();
  }
  // Refuses later starts at once, and drops the requests still queued: the
  // program is ending, and they take the lock once it has gone.
  if (listener_.valid()) listener_.close();
}

void InstanceGuard::run(const ShowHandler& on_show) {
  set_current_thread_name("kelvra-instance");
  for (;;) {
    pollfd waits[2] = {{listener_.get(), POLLIN, 0}, {wake_read_.get(), POLLIN, 0}};
    if (::poll(waits, 2, -1) < 0) {
      if (errno == EINTR) continue;
      log::failure("KELVRA_INSTANCE {}", system_text("poll"));
      return;
    }
    if (waits[1].revents != 0) return;
    FileDescriptor client(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!client.valid()) continue;
    if (!peer_is_this_user(client.get())) {
      log::failure("KELVRA_INSTANCE dropped a request from another user");
      continue;
    }
    const auto bytes = read_request(client.get(), wake_read_.get(), Clock::now() + request_read_limit);
    if (!bytes) return;
    auto request = parse_show_request(*bytes);
    if (!request) {
      log::failure("KELVRA_INSTANCE dropped a malformed request");
      continue;
    }
    // Unanswered, the start retries the lock: a "shown" now would leave it
    // ending with no program once this one has quit.
    const std::optional<ShowOutcome> shown = on_show(std::move(request.value()), serving_.get_token());
    if (!shown || serving_.stop_requested()) continue;
    const std::string_view answer = show_answer_of(*shown);
    [[maybe_unused]] const ssize_t sent = ::send(client.get(), answer.data(), answer.size(), MSG_NOSIGNAL);
  }
}

InstanceClaim claim_single_instance(const Environment& environment, std::string_view name) {
  auto folder = user_runtime_folder(environment);
  if (!folder) return unguarded(folder.error().user_text);
  auto lock = FileLock::take(*folder / fmt::format("{}.lock", name), std::chrono::milliseconds::zero());
  if (!lock) {
    if (lock.error().kind == ErrorKind::Refused) {
      return InstanceClaim{.kind = InstanceClaim::Kind::AnotherRuns, .guard = nullptr, .reason = {}};
    }
    return unguarded(lock.error().user_text);
  }
  const std::filesystem::path socket_path = *folder / fmt::format("{}.socket", name);
  const auto address = socket_address(socket_path);
  if (!address) return unguarded(fmt::format("{} is too long for a socket", socket_path.string()));
  // What is there was left by an instance that ended: the lock is ours.
  if (::unlink(socket_path.c_str()) != 0 && errno != ENOENT) return unguarded(system_text("unlink " + socket_path.string()));
  FileDescriptor listener(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!listener.valid()) return unguarded(system_text("socket"));
  if (::bind(listener.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) != 0 ||
      ::listen(listener.get(), 8) != 0) {
    return unguarded(system_text("bind " + socket_path.string()));
  }
  return InstanceClaim{.kind = InstanceClaim::Kind::First,
                       .guard = InstanceClaimAccess::make(std::move(lock.value()), std::move(listener)),
                       .reason = {}};
}

Result<ShowOutcome> ask_running_instance(const Environment& environment, std::string_view name,
                                         const ShowRequest& request, std::chrono::milliseconds wait,
                                         std::stop_token stop) {
  auto folder = user_runtime_folder(environment);
  if (!folder) return fail(std::move(folder.error()));
  const std::filesystem::path socket_path = *folder / fmt::format("{}.socket", name);
  const auto address = socket_address(socket_path);
  if (!address) return fail(ErrorKind::Io, fmt::format("{} is too long for a socket", socket_path.string()));
  auto wake = StopWake::make(stop);
  if (!wake) return fail(std::move(wake.error()));
  const auto deadline = Clock::now() + wait;
  std::optional<FileDescriptor> connection;
  while (!connection) {
    // Never blocks: a program that does not accept (stopped, hung) leaves
    // its queue full, and a blocking connect would wait for it for ever.
    FileDescriptor attempt(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!attempt.valid()) return fail(ErrorKind::Io, system_text("socket"));
    if (::connect(attempt.get(), reinterpret_cast<const sockaddr*>(&*address), sizeof *address) == 0) {
      connection.emplace(attempt.release());
      break;
    }
    // Nothing listens: the holder of the lock is ending, or binds its
    // socket right after taking the lock.
    if (errno == ENOENT || errno == ECONNREFUSED) {
      return fail(ErrorKind::Refused, system_text("connect " + socket_path.string()));
    }
    if (errno != EAGAIN && errno != EINTR) return fail(ErrorKind::Io, system_text("connect " + socket_path.string()));
    if (Clock::now() >= deadline) return fail(ErrorKind::Timeout, "the running program did not answer");
    const auto pause = std::min(connect_retry, std::chrono::milliseconds(milliseconds_left(deadline)));
    if ((*wake)->wait(pause)) return fail(stopped());
  }
  const std::string line = encode_show_request(request);
  if (::send(connection->get(), line.data(), line.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(line.size())) {
    // Queued, then dropped by a program that stopped serving.
    if (errno == ECONNRESET || errno == EPIPE) return fail(ErrorKind::Refused, system_text("send"));
    return fail(ErrorKind::Io, system_text("send"));
  }
  std::string answer;
  char buffer[16];
  while (answer_room(answer) > 0) {
    pollfd waits[2] = {{connection->get(), POLLIN, 0}, {(*wake)->fd(), POLLIN, 0}};
    const int woke = ::poll(waits, 2, milliseconds_left(deadline));
    if (woke < 0 && errno == EINTR) continue;
    if (waits[1].revents != 0) return fail(stopped());
    if (woke <= 0) return fail(ErrorKind::Timeout, "the running program did not answer");
    const ssize_t got = ::recv(connection->get(), buffer, sizeof buffer, 0);
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (got <= 0) {
      // Closed unanswered: the program stopped serving, as it does at its end.
      if (answer.empty()) return fail(ErrorKind::Refused, "the running program is ending");
      break;
    }
    answer.append(buffer, static_cast<std::size_t>(got));
  }
  if (answer == show_request_answer) return ShowOutcome::Shown;
  if (answer == show_request_asked_answer) return ShowOutcome::Asked;
  return fail(ErrorKind::Protocol, "the running program did not confirm");
}

InstanceClaim claim_or_hand_over(const Environment& environment, std::string_view name, const ShowRequest& request,
                                 const HandOverWaits& waits, std::stop_token stop) {
  auto wake = StopWake::make(stop);
  if (!wake) return handed_over(InstanceClaim::Kind::NotHandedOver, wake.error().user_text);
  const auto ending_deadline = Clock::now() + waits.ending;
  for (;;) {
    InstanceClaim claim = claim_single_instance(environment, name);
    if (claim.kind != InstanceClaim::Kind::AnotherRuns) return claim;
    const Result<ShowOutcome> asked = ask_running_instance(environment, name, request, waits.answer, stop);
    if (asked) {
      InstanceClaim claim = handed_over(InstanceClaim::Kind::HandedOver, {});
      claim.outcome = *asked;
      return claim;
    }
    if (asked.error().kind == ErrorKind::Closed) return handed_over(InstanceClaim::Kind::Stopped, {});
    // A program that refuses while it holds the lock lets it go as it ends.
    if (asked.error().kind != ErrorKind::Refused || Clock::now() >= ending_deadline) {
      return handed_over(InstanceClaim::Kind::NotHandedOver, asked.error().user_text);
    }
    if ((*wake)->wait(lock_retry)) return handed_over(InstanceClaim::Kind::Stopped, {});
  }
}

}  // namespace kelvra::platform

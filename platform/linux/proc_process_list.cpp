#include "platform/linux/proc_process_list.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>

#include "base/unicode.h"
#include "platform/linux/proc_stat.h"
#include "platform/linux/proc_status.h"
#include "platform/system_error_text.h"

namespace kelvra::platform {

namespace {

class PidfdWatch final : public ProcessWatch {
 public:
  explicit PidfdWatch(int fd) : fd_(fd) {}
  ~PidfdWatch() override { ::close(fd_); }
  PidfdWatch(const PidfdWatch&) = delete;
  PidfdWatch& operator=(const PidfdWatch&) = delete;

  // A pidfd becomes readable when its process ends.
  bool has_exited() const override {
    pollfd entry{fd_, POLLIN, 0};
    int ready;
    do {
      ready = ::poll(&entry, 1, 0);
    } while (ready < 0 && errno == EINTR);
    return ready != 0;
  }

 private:
  int fd_;
};

// The whole of a small /proc file, or the errno of the failure.
Result<std::string, int> read_proc_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return fail(errno);
  std::string text;
  char buffer[1024];
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) {
      const int error = errno;
      ::close(fd);
      return fail(error);
    }
    if (count == 0) break;
    text.append(buffer, static_cast<std::size_t>(count));
  }
  ::close(fd);
  return text;
}

Result<std::string, int> read_link(const std::string& path) {
  std::string target(256, '\0');
  for (;;) {
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length < 0) return fail(errno);
    if (static_cast<std::size_t>(length) < target.size()) {
      target.resize(static_cast<std::size_t>(length));
      return target;
    }
    target.resize(target.size() * 2);
  }
}

std::string proc_path(std::uint32_t pid, const char* entry) {
  return "/proc/" + std::to_string(pid) + "/" + entry;
}

}  // namespace

Result<std::vector<ProcessEntry>> ProcProcessList::snapshot() const {
  DIR* proc = ::opendir("/proc");
  if (!proc) return fail(ErrorKind::Io, system_error_text("process snapshot", errno));
  std::vector<ProcessEntry> entries;
  while (const dirent* entry = ::readdir(proc)) {
    const std::string_view name = entry->d_name;
    std::uint32_t pid = 0;
    auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    if (error != std::errc() || end != name.data() + name.size() || pid == 0) continue;
    // A process that ends while the list is read is simply not in it.
    auto text = read_proc_file(proc_path(pid, "stat"));
    if (!text) continue;
    if (auto stat = linux_proc::parse_proc_stat(*text)) entries.push_back({pid, stat->parent_pid});
  }
  ::closedir(proc);
  return entries;
}

Result<ProcessIdentity> ProcProcessList::read_identity(std::uint32_t pid) const {
  const long fd = ::syscall(SYS_pidfd_open, static_cast<pid_t>(pid), 0);
  if (fd < 0) return fail(ErrorKind::Io, system_error_text("open process", errno));
  ProcessIdentity identity;
  identity.watch = std::make_unique<PidfdWatch>(static_cast<int>(fd));

  auto exe = read_link(proc_path(pid, "exe"));
  if (!exe) return fail(ErrorKind::Io, system_error_text("process executable", exe.error()));
  // Paths are bytes here; readers of the list expect UTF-8 text.
  identity.exe = utf8_lossy(*exe);

  auto text = read_proc_file(proc_path(pid, "stat"));
  if (!text) return fail(ErrorKind::Io, system_error_text("process identity", text.error()));
  auto stat = linux_proc::parse_proc_stat(*text);
  if (!stat) return fail(ErrorKind::Io, system_error_text("process identity", EPROTO));
  identity.start_time = stat->start_time;
  return identity;
}

Result<std::vector<std::uint32_t>> ProcProcessList::namespace_pids(std::uint32_t pid) const {
  auto text = read_proc_file(proc_path(pid, "status"));
  if (!text) return fail(ErrorKind::Io, system_error_text("process status", text.error()));
  std::vector<std::uint32_t> pids = linux_proc::parse_namespace_pids(*text);
  if (pids.empty()) return fail(ErrorKind::Io, system_error_text("process status", EPROTO));
  return pids;
}

std::uint32_t ProcProcessList::current_pid() const { return static_cast<std::uint32_t>(::getpid()); }

}  // namespace kelvra::platform

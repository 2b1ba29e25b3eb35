/*
 * Wraps an eventfd counter: notify() adds one to it, and wait_for() polls for a non-zero count and
 * reads it back to zero.
 */
#include "base/wake_event.h"

#include <poll.h>
#include <sys/eventfd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace kelvra {

Result<WakeEvent> WakeEvent::create() {
  const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (fd < 0) return fail(ErrorKind::Io, std::string("wake event: ") + std::strerror(errno));
  return WakeEvent(fd);
}

WakeEvent::WakeEvent(int fd) : fd_(std::make_unique<FileDescriptor>(fd)) {}

void WakeEvent::notify() const {
  const std::uint64_t one = 1;
  // Only a counter at its limit refuses, and it is then notified already.
  [[maybe_unused]] const auto written = ::write(fd_->get(), &one, sizeof one);
}

bool WakeEvent::wait_for(std::chrono::milliseconds timeout) const {
  pollfd watched{fd_->get(), POLLIN, 0};
  // A negative timeout would make poll wait without limit, so -5 becomes 0, which only looks.
  const int ready = ::poll(&watched, 1, static_cast<int>(std::max<std::chrono::milliseconds::rep>(timeout.count(), 0)));
  if (ready <= 0) return false;
  std::uint64_t count = 0;
  // The descriptor is non-blocking: if another waiter emptied the counter after poll, this read
  // fails and gives false instead of hanging.
  return ::read(fd_->get(), &count, sizeof count) == static_cast<ssize_t>(sizeof count);
}

}  // namespace kelvra

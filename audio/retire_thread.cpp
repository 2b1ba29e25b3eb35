#include "audio/retire_thread.h"

#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "base/channel.h"
#include "base/thread_name.h"

namespace kelvra::audio {
namespace {

using RetiredRing = std::unique_ptr<SampleRing>;

struct RetireCell {
  std::once_flag started;
  std::optional<Sender<RetiredRing>> sender;
};

// Never destroyed: the detached thread may still wait on the channel while
// static objects are torn down at exit.
RetireCell& retire_cell() {
  static auto* cell = new RetireCell;
  return *cell;
}

void run_retire_loop(Receiver<RetiredRing> rings) {
  while (std::optional<RetiredRing> ring = rings.receive_blocking()) ring->reset();
}

}  // namespace

bool start_retire_thread() {
  RetireCell& cell = retire_cell();
  std::call_once(cell.started, [&cell] {
    auto channel = make_unbounded_channel<RetiredRing>();
    try {
      std::thread([rings = std::move(channel.receiver)]() mutable {
        set_current_thread_name("kelvra-audio-retire");
        run_retire_loop(std::move(rings));
      }).detach();
    } catch (const std::system_error&) {
      return;  // the channel goes with this frame; rings are freed by their flushers
    }
    cell.sender.emplace(std::move(channel.sender));
  });
  return cell.sender.has_value();
}

void retire_ring(std::unique_ptr<SampleRing> ring) {
  if (!ring || !start_retire_thread()) return;
  // A ring the channel does not take comes back in the result and is freed
  // here with it.
  auto sent = retire_cell().sender->try_send(std::move(ring));
  static_cast<void>(sent);
}

}  // namespace kelvra::audio

/*
 * Relays translated audio from a drive loop's channel to the playback worker, with one detached
 * coroutine for each spawn. Both public functions go through spawn_forwarder and differ only in
 * whether they pass a monitor tap. Each message is checked against the generation counter, offered
 * to the tap if there is one, then sent upstream, where a full channel makes the coroutine wait.
 */
#include "audio/playback_forwarder.h"

#include <optional>
#include <utility>

#include "base/task.h"

namespace kelvra::audio {
namespace {

boost::asio::awaitable<void> forward_playback(Receiver<TranslatedAudio> input, Sender<PlaybackWorkerMessage> upstream,
                                              std::shared_ptr<const GenerationCounter> source,
                                              std::uint64_t generation, std::optional<MonitorTap> tap) {
  // The awaits are named statements: GCC 12 miscompiles a co_await in a
  // condition on the path where the wait is aborted.
  for (;;) {
    std::optional<TranslatedAudio> audio = co_await input.receive();
    if (!audio) break;
    // Stale audio is skipped without leaving the loop, so the channel keeps emptying and a sender
    // waiting for room can go on.
    if (source->load() != generation) continue;
    // The tap must come first: it copies the samples that the next statement moves out of `audio`.
    if (tap) tap_monitor_audio(*tap, generation, audio->sample_rate, audio->samples);
    PlaybackWorkerMessage message = PlaybackWorkerAudio{std::move(audio->samples), generation, audio->sample_rate};
    const bool sent = co_await upstream.send(std::move(message));
    // The worker's channel is closed, so an End could not be delivered either.
    if (!sent) co_return;
  }
  // Checked again because the generation can move on while the last send or receive waits.
  if (source->load() != generation) co_return;
  if (tap) tap_monitor_end(*tap, generation);
  PlaybackWorkerMessage end = PlaybackWorkerEnd{generation};
  co_await upstream.send(std::move(end));
}

Sender<TranslatedAudio> spawn_forwarder(boost::asio::any_io_executor executor, Sender<PlaybackWorkerMessage> upstream,
                                        std::shared_ptr<const GenerationCounter> source, std::uint64_t generation,
                                        std::optional<MonitorTap> tap) {
  auto channel = make_channel<TranslatedAudio>(playback_forwarder_capacity);
  // Detached: the forwarder's life is its channels'.
  static_cast<void>(spawn_task(executor, forward_playback(std::move(channel.receiver), std::move(upstream),
                                                          std::move(source), generation, std::move(tap))));
  return std::move(channel.sender);
}

}  // namespace

Sender<TranslatedAudio> spawn_playback_worker(boost::asio::any_io_executor executor,
                                              Sender<PlaybackWorkerMessage> upstream,
                                              std::shared_ptr<const GenerationCounter> source,
                                              std::uint64_t generation) {
  return spawn_forwarder(std::move(executor), std::move(upstream), std::move(source), generation, std::nullopt);
}

Sender<TranslatedAudio> spawn_playback_worker_with_monitor(boost::asio::any_io_executor executor,
                                                           Sender<PlaybackWorkerMessage> upstream,
                                                           std::shared_ptr<const GenerationCounter> source,
                                                           std::uint64_t generation, MonitorTap tap) {
  return spawn_forwarder(std::move(executor), std::move(upstream), std::move(source), generation, std::move(tap));
}

}  // namespace kelvra::audio

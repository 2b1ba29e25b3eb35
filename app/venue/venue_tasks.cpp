/*
 * Holds the two loops that feed a venue run: one filters captured audio and passes it to the
 * engine, the other folds an output's caption messages into rows and publishes them. Both take
 * their arguments by value, since a coroutine outlives the call that started it. Their writes to
 * the shared state carry the run's generation.
 */
#include "app/venue/venue_tasks.h"

#include <cctype>
#include <cmath>
#include <optional>
#include <utility>

#include "app/session/caption_rows.h"

namespace kelvra::app::venue {

// Root mean square of the samples: 0.5 and -0.5 sum to 0.5 squared, average 0.25 and give 0.5. An
// empty chunk divides by 1 and gives 0 rather than NaN.
float venue_input_level(std::span<const float> samples) {
  float sum = 0.0f;
  for (float sample : samples) sum += sample * sample;
  const float count = samples.empty() ? 1.0f : static_cast<float>(samples.size());
  return std::sqrt(sum / count);
}

boost::asio::awaitable<void> venue_capture_task(VenueShares shares, std::uint64_t generation,
                                                Receiver<audio::CaptureChunk> capture,
                                                std::shared_ptr<const engine::CaptureStartMark> capture_started_at,
                                                std::shared_ptr<const engine::VenueInputGate> gate,
                                                Sender<engine::VenueChunk> engine) {
  for (;;) {
    std::optional<audio::CaptureChunk> chunk = co_await capture.receive();
    if (!chunk) co_return;
    // A stale chunk is skipped without ending the task, so the channel keeps being emptied until
    // it closes.
    if (!audio::capture_chunk_is_current(*chunk) || shares.generation_counter->load() != generation) continue;
    // Recorded before the start mark and the gate are tested, so the level moves even while audio
    // is held back. It must also precede the move of the samples below.
    record_venue_input(shares, generation, venue_input_level(chunk->samples), chunk->samples.size(),
                       chunk->channels);
    const auto started = capture_started_at->get();
    // Drops audio while no start mark exists, and audio captured before it.
    if (!started || chunk->captured_at < *started) continue;
    // The gate is asked about the moment of capture, not the present, so time spent waiting in the
    // channel does not affect the answer.
    if (!gate->is_open_at(chunk->captured_at)) continue;
    engine::VenueChunk forwarded{std::move(chunk->samples), chunk->sample_rate, chunk->channels};
    // A false result means the receiving side is gone, so the loop ends.
    const bool sent = co_await engine.send(std::move(forwarded));
    if (!sent) co_return;
  }
}

namespace {

// The codes are upper case while the label keeps the target as given: "en" yields the code "EN"
// and the row text "[en] Hello".
OutputCaptionView caption_view(const session::CaptionRowBuilder& history, const std::string& target, bool labelled) {
  OutputCaptionView view;
  std::string code = target;
  for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // Each row adds one entry to all three lists, which keeps them aligned by index.
  for (session::DisplayCaptionRow& row : build_chat_rows(history.rows, true)) {
    view.rows.push_back(api::CaptionRow{std::move(row.original), std::move(row.translation), row.mine});
    view.lines.push_back(std::move(row.time));
    view.codes.push_back(code);
  }
  view.labelled_rows = session::chat_rows_model(history);
  if (labelled) {
    for (api::CaptionRow& row : view.labelled_rows) row.translation = "[" + target + "] " + row.translation;
  }
  return view;
}

}  // namespace

boost::asio::awaitable<void> venue_caption_task(std::string source_language, std::string target_language,
                                                Receiver<engine::CaptionMessage> captions, VenueShares shares,
                                                std::size_t output_count, std::uint64_t generation,
                                                std::size_t output_index) {
  // The history lives as long as the task, so each message updates the accumulated rows and the
  // output's whole view is published again.
  session::CaptionRowBuilder history;
  for (;;) {
    std::optional<engine::CaptionMessage> message = co_await captions.receive();
    if (!message) co_return;
    session::venue_chat_row(history, source_language, target_language, session::caption_event(*message));
    record_output_captions(shares, generation, output_index,
                           caption_view(history, target_language, output_count > 1));
  }
}

}  // namespace kelvra::app::venue

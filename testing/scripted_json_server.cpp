/*
 * Plays a scripted WebSocket service against a client and records what the client does. In the
 * usual course serve plays the opening steps, then starts read_client, which reads messages and
 * queues the steps they trigger while serve plays the queue. The same channel carries the steps a
 * test adds through play, and a final step from read_client tells serve to finish. Records change
 * under one mutex, and the test's waits are woken after each change.
 */
#include "testing/scripted_json_server.h"

#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/this_coro.hpp>
#include <nlohmann/json.hpp>

namespace kelvra::testing {

using boost::asio::awaitable;

ScriptedJsonServer::ScriptedJsonServer(Options options)
    : options_(std::move(options)),
      server_([this](TestPeer& peer) { return serve(peer); }, WebSocketTestServer::Options{.tls = options_.tls}) {}

// Makes the change under the mutex the waits check their conditions with, then wakes all of them,
// as they wait for different things on one condition variable.
template <class Change>
void ScriptedJsonServer::record(Change change) {
  {
    std::lock_guard lock(mutex_);
    change();
  }
  changed_.notify_all();
}

void ScriptedJsonServer::play(ScriptStep step) {
  std::lock_guard lock(mutex_);
  if (latest_) latest_->try_send(std::move(step));
}

std::vector<std::string> ScriptedJsonServer::messages() const {
  std::vector<std::string> texts;
  for (ReceivedMessage& message : server_.received()) texts.push_back(std::move(message.data));
  return texts;
}

std::optional<ReceivedClose> ScriptedJsonServer::client_close() const {
  std::lock_guard lock(mutex_);
  return client_close_;
}

bool ScriptedJsonServer::wait_for_client_close(std::chrono::milliseconds deadline) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, deadline, [&] { return client_close_.has_value(); });
}

// The count is the total since the server was built, so after one finished connection a test waits
// for 2 to see the next one finish.
bool ScriptedJsonServer::wait_for_finished(std::size_t count, std::chrono::milliseconds deadline) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, deadline, [&] { return finished_ >= count; });
}

std::vector<std::chrono::steady_clock::time_point> ScriptedJsonServer::connection_ends() const {
  std::lock_guard lock(mutex_);
  return connection_ends_;
}

bool ScriptedJsonServer::wait_for_connection_ends(std::size_t count, std::chrono::milliseconds deadline) const {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, deadline, [&] { return connection_ends_.size() >= count; });
}

// {"type":"start"} and {"start":{}} both match "start"; text that is no JSON object matches
// nothing, and a parse error does not throw.
bool ScriptedJsonServer::message_is(std::string_view message, std::string_view name) {
  const auto json = nlohmann::json::parse(message, nullptr, false);
  if (json.is_discarded() || !json.is_object()) return false;
  auto type = json.find("type");
  if (type != json.end() && type->is_string() && type->get_ref<const std::string&>() == name) return true;
  return json.contains(name);
}

bool ScriptedJsonServer::matches(std::string_view message, std::string_view name) const {
  return options_.matches ? options_.matches(message, name) : message_is(message, name);
}

// True lets an opening go on to its next step and false ends it; once the connection streams,
// serve ignores the result.
awaitable<bool> ScriptedJsonServer::play_step(TestPeer& peer, const ScriptStep& step) {
  switch (step.kind) {
    case ScriptStep::Kind::SendText: co_return co_await peer.send_text(step.text);
    case ScriptStep::Kind::SendBinary: co_return co_await peer.send_binary(step.text);
    case ScriptStep::Kind::SendRaw: co_return co_await peer.send_raw(step.text);
    case ScriptStep::Kind::Close: co_return co_await peer.close(step.code, step.text);
    case ScriptStep::Kind::CloseAndDrop:
      co_await peer.close_and_drop(step.code, step.text);
      co_return false;
    case ScriptStep::Kind::CloseAndHold:
      co_await peer.close_and_hold(step.code, step.text);
      co_return false;
    case ScriptStep::Kind::Stall:
      co_await peer.stall();
      co_return false;
    case ScriptStep::Kind::Trickle:
      co_await peer.trickle(std::chrono::milliseconds(100));
      co_return false;
    case ScriptStep::Kind::PingOnly:
      co_await peer.ping_only(std::chrono::milliseconds(100));
      co_return false;
    case ScriptStep::Kind::Drop: {
      boost::system::error_code ignored;
      peer.websocket().next_layer().tcp().socket().shutdown(net::TcpSocket::shutdown_both, ignored);
      co_return false;
    }
    case ScriptStep::Kind::Expect:
      // Reads from the peer directly, which fits only before read_client starts, as that task then
      // does the reading.
      while (auto message = co_await peer.receive()) {
        if (matches(message->data, step.text)) co_return true;
      }
      co_return false;
    case ScriptStep::Kind::AnswerCloseAndHold:
      co_await peer.answer_close_and_hold();
      record_end();
      co_return false;
    case ScriptStep::Kind::End: co_return false;
  }
  co_return false;
}

awaitable<void> ScriptedJsonServer::read_client(TestPeer& peer, Sender<ScriptStep> steps) {
  while (auto message = co_await peer.receive()) {
    // There is no break after a match: every reply whose trigger fits queues its steps, in the
    // order of options_.replies.
    for (const Reply& reply : options_.replies) {
      if (!matches(message->data, reply.trigger)) continue;
      for (const ScriptStep& step : reply.steps) steps.try_send(step);
    }
  }
  const std::optional<ReceivedClose> close = peer.closed_by_client();
  if (close) record([&] { client_close_ = close; });
  // The writing side answers and holds; it records the end.
  if (close && options_.holds_after_close) {
    steps.try_send(ScriptStep{ScriptStep::Kind::AnswerCloseAndHold, {}});
    co_return;
  }
  record_end();
  // This must stay the last act: once serve takes the step it returns, and peer may be gone.
  steps.try_send(ScriptStep{ScriptStep::Kind::End, {}});
}

void ScriptedJsonServer::record_end() {
  // Taken before the lock, so waiting for the mutex does not shift the recorded time.
  const auto ended_at = std::chrono::steady_clock::now();
  record([&] { connection_ends_.push_back(ended_at); });
}

awaitable<void> ScriptedJsonServer::serve(TestPeer& peer) {
  // Its destructor counts the connection on every way out of serve, a refusal or a failed opening
  // included.
  struct Finished {
    ScriptedJsonServer& server;
    ~Finished() {
      server.record([&] { ++server.finished_; });
    }
  } finished{*this};

  if (options_.refusal) {
    co_await peer.refuse(options_.refusal->status, options_.refusal->body);
    co_return;
  }
  auto steps = make_unbounded_channel<ScriptStep>();
  // Set before the opening runs, so steps a test queues meanwhile wait in the channel and are
  // played after it.
  record([&] { latest_ = steps.sender; });
  if (options_.holds_after_close) peer.read_frames_below_beast();
  if (!co_await peer.accept()) co_return;
  for (const ScriptStep& step : options_.opening) {
    if (!co_await play_step(peer, step)) {
      // No read_client runs for this connection, so a client close met during the opening is
      // recorded here.
      if (auto close = peer.closed_by_client()) record([&] { client_close_ = close; });
      co_return;
    }
  }

  if (options_.stops_reading) {
    co_await peer.hold_until_client_gone();
    record_end();
    co_return;
  }
  // One task reads (and queues the replies), this one does every write, so
  // at most one read and one write are in flight. The reader ends first:
  // the peer it uses lives in this frame.
  boost::asio::co_spawn(co_await boost::asio::this_coro::executor, read_client(peer, steps.sender),
                        boost::asio::detached);
  while (auto step = co_await steps.receiver.receive()) {
    if (step->kind == ScriptStep::Kind::End) break;
    // A failed write or a Drop does not end the loop, because read_client may still be using peer;
    // the last step it queues does.
    co_await play_step(peer, *step);
    if (step->kind == ScriptStep::Kind::AnswerCloseAndHold) break;
  }
}

}  // namespace kelvra::testing

#include "audio/library_context.h"

#include <fmt/format.h>

#include <mutex>

#include "audio/audio_controller.h"
#include "audio/audio_failure_texts.h"
#include "audio/bounded_library.h"
#include "audio/server_watch.h"

namespace kelvra::audio {

namespace {

constexpr const char* context_name = "Kelvra";

void abandon_library_context(ControllerState& state) {
  if (state.context == nullptr) return;
  AbandonedContext abandoned{.context = state.context, .streams = {}};
  for (auto& [id, stream] : state.streams) {
    if (auto library_stream = stream->abandon_library_stream()) abandoned.streams.push_back(std::move(*library_stream));
  }
  state.abandoned.push_back(std::move(abandoned));
  state.context = nullptr;
}

// On the context's own call thread, after anything it is still inside: a
// context that is stuck there is released once the library returns.
void release_abandoned(ControllerState& state) {
  for (AbandonedContext& abandoned : state.abandoned) {
    auto held = std::make_shared<AbandonedContext>(std::move(abandoned));
    state.api.retire(held->context, [held](CubebApi& library) {
      for (LibraryStream& library_stream : held->streams) {
        library.stream_stop(library_stream.stream);
        library.stream_destroy(library_stream.stream);
      }
      held->streams.clear();  // the callback states, now that no callback can come
      library.destroy(held->context);
    });
  }
  state.abandoned.clear();
}

std::mutex& kept_mutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

// Once the server wakes up the library may still call these contexts'
// callbacks, so what they use lives as long as the process.
void keep_until_exit(std::vector<AbandonedContext> abandoned) {
  static auto* kept = new std::vector<AbandonedContext>;
  std::lock_guard lock(kept_mutex());
  for (AbandonedContext& context : abandoned) kept->push_back(std::move(context));
}

}  // namespace

void keep_until_exit(LibraryStream library_stream) {
  std::vector<AbandonedContext> kept(1);
  kept.front().streams.push_back(std::move(library_stream));
  keep_until_exit(std::move(kept));
}

void retire_stuck_context(ControllerState& state) {
  if (state.context != nullptr && state.api.stuck(state.context)) abandon_library_context(state);
}

Result<cubeb*> create_library_context(CubebApi& api, const char* backend) {
  cubeb* context = nullptr;
  if (const int created = api.init(&context, context_name, backend); created != CUBEB_OK) {
    return fail(ErrorKind::Io, fmt::format("{}: {}", cubeb_context_failed_text, cubeb_error_name(created)));
  }
  return context;
}

Status check_library_server(ControllerState& state) {
  if (!state.watch) return {};
  switch (state.watch->health()) {
    case ServerHealth::Answering:
      release_abandoned(state);
      return {};
    case ServerHealth::Silent:
      abandon_library_context(state);
      return fail(ErrorKind::Io, fmt::format("{}: Error", cubeb_enumerate_failed_text));
    case ServerHealth::Lost:
      drop_library_context(state);
      return {};
  }
  return {};
}

void retire_abandoned_contexts(ControllerState& state) {
  if (state.abandoned.empty()) return;
  static_cast<void>(check_library_server(state));
}

Status ensure_library_context(ControllerState& state) {
  if (auto checked = check_library_server(state); !checked) return checked;
  if (state.context != nullptr) return {};
  // The watch connects with a deadline, the library without: a server that
  // does not answer the watch is not handed to the library.
  if (state.watched && !state.watch) {
    state.watch = state.api.watch_server(state.backend_id, state.quit);
    if (!state.watch) return fail(ErrorKind::Io, fmt::format("{}: Error", cubeb_context_failed_text));
  }

  auto created = create_library_context(state.api, state.backend_id.c_str());
  if (!created) return fail(created.error());
  cubeb* context = *created;
  // Without its server the library tries its other backends; one of those
  // is not the devices the program was started with.
  const char* backend = state.api.get_backend_id(context);
  if (backend == nullptr || backend != state.backend_id) {
    state.api.destroy(context);
    return fail(ErrorKind::Io, fmt::format("{}: Error", cubeb_context_failed_text));
  }
  state.context = context;
  return {};
}

void drop_library_context(ControllerState& state) {
  retire_stuck_context(state);
  for (auto& [id, stream] : state.streams) stream->release_library_stream();
  state.watch.reset();
  if (state.context != nullptr) {
    state.api.destroy(state.context);
    state.context = nullptr;
  }
  release_abandoned(state);
}

void close_library(ControllerState& state) {
  if (state.watch && state.watch->health() == ServerHealth::Silent) {
    abandon_library_context(state);
    keep_until_exit(std::move(state.abandoned));
    state.abandoned.clear();
  }
  state.streams.clear();
  drop_library_context(state);
}

}  // namespace kelvra::audio

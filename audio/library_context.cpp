#include "audio/library_context.h"

#include <fmt/format.h>

#include "audio/audio_controller.h"
#include "audio/controlled_stream.h"
#include "audio/server_watch.h"

namespace kelvra::audio {

namespace {

constexpr const char* context_name = "Kelvra";

}  // namespace

Result<cubeb*> create_library_context(CubebApi& api, const char* backend) {
  cubeb* context = nullptr;
  if (const int created = api.init(&context, context_name, backend); created != CUBEB_OK) {
    return fail(ErrorKind::Io, fmt::format("cubeb context: {}", cubeb_error_name(created)));
  }
  return context;
}

Status ensure_library_context(ControllerState& state) {
  if (state.context != nullptr && (!state.watch || state.watch->connected())) return {};
  drop_library_context(state);

  auto created = create_library_context(state.api, state.backend_id.c_str());
  if (!created) return fail(created.error());
  cubeb* context = *created;
  const char* backend = state.api.get_backend_id(context);
  std::unique_ptr<ServerWatch> watch;
  if (backend != nullptr && backend == state.backend_id) watch = state.api.watch_server(state.backend_id);
  // Without its server the library tries its other backends; one of those
  // is not the devices the program was started with.
  if (backend == nullptr || backend != state.backend_id || (state.watched && !watch)) {
    state.api.destroy(context);
    return fail(ErrorKind::Io, "cubeb context: Error");
  }
  state.context = context;
  state.watch = std::move(watch);
  return {};
}

void drop_library_context(ControllerState& state) {
  for (auto& [id, stream] : state.streams) stream->release_library_stream();
  state.watch.reset();
  if (state.context != nullptr) {
    state.api.destroy(state.context);
    state.context = nullptr;
  }
}

}  // namespace kelvra::audio

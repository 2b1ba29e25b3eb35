#pragma once

#include <memory>
#include <stop_token>

#include "audio/server_watch.h"

namespace kelvra::audio {

// A ServerWatch over a libpulse context of its own (found the way every
// libpulse client finds its server: PULSE_SERVER, then the client
// configuration; never autospawned), subscribed to sink and source
// removals. Nothing when no server answers. Once `quit` is requested (the
// program's quit) no health question is waited for: one unanswered by then
// reads Silent.
std::unique_ptr<ServerWatch> connect_pulse_server_watch(std::stop_token quit = {});

}  // namespace kelvra::audio

#include "audio/cubeb_api.h"

#include <utility>

namespace {
// Set by an output's data callback for the write that follows it on the
// same thread; a plain thread-local flag, so the callback neither locks nor
// allocates.
thread_local bool write_at_read_index = false;
}  // namespace

namespace kelvra::audio {

void write_next_block_at_read_index() { write_at_read_index = true; }

bool take_write_at_read_index_request() { return std::exchange(write_at_read_index, false); }

const char* cubeb_error_name(int code) {
  switch (code) {
    case CUBEB_ERROR_INVALID_FORMAT: return "InvalidFormat";
    case CUBEB_ERROR_INVALID_PARAMETER: return "InvalidParameter";
    case CUBEB_ERROR_NOT_SUPPORTED: return "NotSupported";
    case CUBEB_ERROR_DEVICE_UNAVAILABLE: return "DeviceUnavailable";
    default: return "Error";
  }
}

}  // namespace kelvra::audio

// The history reader on any file: never crashes, and write(read(x)) is a
// fixed point, so a session survives being loaded and saved again. What
// the history list shows of it (its times come from the file) never
// crashes either.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/history/history_texts.h"
#include "app/history/session_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvra::app::history;
  auto session = read_session(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!session) return 0;
  static_cast<void>(session_title(*session, true));
  static_cast<void>(session_summary_text(*session, false, true, false));
  const std::string written = write_session_document(*session);
  auto again = read_session(written);
  if (!again || write_session_document(*again) != written) std::abort();
  return 0;
}

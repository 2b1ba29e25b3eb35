/*
 * Appends each text to a list, or fails without recording it.
 */
#include "platform/fake/fake_clipboard.h"

namespace kelvra::platform {

Status FakeClipboard::set_text(std::string_view text) {
  if (refuse) return fail(ErrorKind::Io, "clipboard unavailable");
  texts.emplace_back(text);
  return {};
}

}  // namespace kelvra::platform

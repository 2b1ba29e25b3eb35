// Caption rows from any service text: never crash, every display row keeps
// within 512 characters a side, and the texts stay valid UTF-8.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/session/caption_rows.h"
#include "base/unicode.h"

namespace {

std::size_t characters(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t offset = 0; offset < text.size(); ++count) {
    auto decoded = kelvra::decode_utf8_at(text, offset);
    if (!decoded) std::abort();
    offset += decoded->length;
  }
  return count;
}

void check(const std::vector<kelvra::app::session::DisplayCaptionRow>& rows) {
  for (const auto& row : rows) {
    if (characters(row.original) > kelvra::app::session::caption_row_limit) std::abort();
    if (characters(row.translation) > kelvra::app::session::caption_row_limit) std::abort();
  }
}

}  // namespace

// Each event: a control byte (side, field, edit, language flags), a length
// byte, then that many bytes of text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvra::app::session;
  CaptionRowBuilder builder;
  std::size_t offset = 0;
  while (offset + 2 <= size) {
    const std::uint8_t control = data[offset];
    const std::size_t length = std::min<std::size_t>(data[offset + 1], size - offset - 2);
    CaptionEvent event;
    event.side = control & 1;
    event.field = (control & 2) ? CaptionField::Translation : CaptionField::Original;
    event.edit = static_cast<CaptionEdit>((control >> 2) % 3);
    event.text.assign(reinterpret_cast<const char*>(data + offset + 2), length);
    add_caption_delta(builder, event.side, control & 16, control & 32, control & 64, event, "00:00:00");
    offset += 2 + length;
  }
  check(build_chat_rows(builder.rows, true));
  const auto rows = build_chat_rows(builder.rows, false);
  check(rows);
  if (chat_rows_model(builder).size() != rows.size()) std::abort();
  return 0;
}

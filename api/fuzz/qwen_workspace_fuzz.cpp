// Pasted workspace text: the normalizer and the Unicode trim it uses must stay
// inside the input and only ever give a valid id.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "api/qwen_workspace.h"
#include "base/check.h"
#include "base/unicode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  const std::string_view trimmed = kelvra::trim_unicode_white_space(text);
  KELVRA_CHECK(trimmed.data() >= text.data() && trimmed.data() + trimmed.size() <= text.data() + text.size(),
               "the trim left its input");
  KELVRA_CHECK(kelvra::trim_unicode_white_space(trimmed) == trimmed, "trimming twice changed the text");

  if (const auto id = kelvra::api::normalize_qwen_workspace_id(text)) {
    KELVRA_CHECK(kelvra::api::is_valid_qwen_workspace_id(*id), "the normalizer gave an invalid id");
  }
  return 0;
}

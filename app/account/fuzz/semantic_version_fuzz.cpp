// The version parser on any text: never crashes, and the ordering of what
// it reads is consistent (a version equals itself, and two versions order
// opposite ways round).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/account/semantic_version.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kelvra::app::account;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::size_t split = text.find('|');
  const auto first = parse_semantic_version(text.substr(0, split));
  const auto second = split == std::string_view::npos ? first : parse_semantic_version(text.substr(split + 1));
  if (first && compare_versions(*first, *first) != 0) std::abort();
  if (first && second) {
    const auto forward = compare_versions(*first, *second);
    const auto backward = compare_versions(*second, *first);
    if ((forward < 0) != (backward > 0) || (forward == 0) != (backward == 0)) std::abort();
  }
  return 0;
}

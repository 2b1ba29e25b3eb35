#include "app/managed/money_text.h"

#include <fmt/format.h>

namespace kelvra::app::managed {

std::string format_money(std::int64_t micro, std::string_view currency) {
  // The magnitude as unsigned, so that the most negative amount has one.
  const bool negative = micro < 0;
  const std::uint64_t magnitude =
      negative ? std::uint64_t{0} - static_cast<std::uint64_t>(micro) : static_cast<std::uint64_t>(micro);
  // Half away from zero: +500 then truncate; the sum cannot wrap (at most 2^63 + 500).
  const std::uint64_t thousandths = (magnitude + 500) / 1000;
  std::string_view symbol = currency;
  if (currency == "CNY") symbol = "¥";
  if (currency == "USD") symbol = "$";
  return fmt::format("{}{}{}.{:03}", negative && thousandths > 0 ? "\u2212" : "", symbol, thousandths / 1000,
                     thousandths % 1000);
}

}  // namespace kelvra::app::managed

/*
 * Converts between UtcTime and its text forms. Both writers use split to get a calendar date and a
 * time of day. The parser moves a Cursor through the text field by field, checks the ranges, takes
 * the UTC offset away and tests that the result can be held before it adds the fraction.
 */
#include "app/formats/rfc3339.h"

#include <fmt/format.h>

namespace kelvra::app::formats {
namespace {

using namespace std::chrono;

struct Parts {
  year_month_day date;
  hh_mm_ss<nanoseconds> time;
};

Parts split(UtcTime time) {
  // Rounding down, not towards zero, keeps the time of day non-negative before 1970: one second
  // before the epoch becomes 1969-12-31 plus 86399 seconds.
  const auto day = floor<days>(time);
  return {year_month_day(day), hh_mm_ss<nanoseconds>(time - day)};
}

// Reads from the front of the view. A step that does not match consumes nothing.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  // Takes exactly this many ASCII digits, so a sign, a space or a shorter number gives nothing.
  std::optional<int> digits(std::size_t count) {
    if (text_.size() < count) return std::nullopt;
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const char c = text_[i];
      if (c < '0' || c > '9') return std::nullopt;
      value = value * 10 + (c - '0');
    }
    text_.remove_prefix(count);
    return value;
  }
  bool take(std::string_view any_of) {
    if (text_.empty() || any_of.find(text_.front()) == std::string_view::npos) return false;
    text_.remove_prefix(1);
    return true;
  }
  // The zero character at the end lets callers compare without testing for emptiness first.
  char peek() const { return text_.empty() ? '\0' : text_.front(); }
  bool done() const { return text_.empty(); }

 private:
  std::string_view text_;
};

}  // namespace

std::string format_rfc3339_utc(UtcTime time) {
  const auto [date, clock] = split(time);
  std::string text = fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}", static_cast<int>(date.year()),
                                 static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                                 clock.hours().count(), clock.minutes().count(), clock.seconds().count());
  // Counted in nanoseconds; the coarsest exact unit wins. 120'000'000 gives .120, 1'500'000 gives
  // .001500, and zero writes no fraction.
  const auto fraction = clock.subseconds().count();
  if (fraction % 1'000'000 == 0 && fraction != 0) {
    text += fmt::format(".{:03}", fraction / 1'000'000);
  } else if (fraction % 1'000 == 0 && fraction != 0) {
    text += fmt::format(".{:06}", fraction / 1'000);
  } else if (fraction != 0) {
    text += fmt::format(".{:09}", fraction);
  }
  return text + "Z";
}

std::optional<UtcTime> parse_rfc3339(std::string_view text) {
  Cursor cursor(text);
  const auto year = cursor.digits(4);
  if (!year || !cursor.take("-")) return std::nullopt;
  const auto month = cursor.digits(2);
  if (!month || !cursor.take("-")) return std::nullopt;
  const auto day = cursor.digits(2);
  if (!day || !cursor.take("Tt ")) return std::nullopt;
  const auto hour = cursor.digits(2);
  if (!hour || !cursor.take(":")) return std::nullopt;
  const auto minute = cursor.digits(2);
  if (!minute || !cursor.take(":")) return std::nullopt;
  const auto second = cursor.digits(2);
  if (!second) return std::nullopt;

  // Impossible dates such as 2025-02-30 can be constructed here; the ok() test below refuses them.
  const year_month_day date{std::chrono::year(*year), std::chrono::month(static_cast<unsigned>(*month)),
                            std::chrono::day(static_cast<unsigned>(*day))};
  // A leap second (60) is allowed by RFC 3339 and runs into the next minute.
  if (!date.ok() || *hour > 23 || *minute > 59 || *second > 60) return std::nullopt;

  std::int64_t nanos = 0;
  if (cursor.take(".")) {
    int count = 0;
    while (auto digit = cursor.digits(1)) {
      // Digits after the ninth are consumed but not added, which also keeps the value below one
      // second.
      if (count < 9) nanos = nanos * 10 + *digit;
      ++count;
    }
    if (count == 0) return std::nullopt;
    // Scales a short fraction up to nanoseconds: .5 has one digit, so 5 is multiplied by ten eight
    // times to 500'000'000.
    for (int i = count; i < 9; ++i) nanos *= 10;
  }

  minutes offset{0};
  // Z leaves the offset at zero. A text without any offset is refused below, since its UTC time
  // would be unknown.
  if (cursor.take("Zz")) {
  } else if (cursor.peek() == '+' || cursor.peek() == '-') {
    const bool behind = cursor.peek() == '-';
    cursor.take("+-");
    const auto offset_hours = cursor.digits(2);
    if (!offset_hours || !cursor.take(":")) return std::nullopt;
    const auto offset_minutes = cursor.digits(2);
    if (!offset_minutes || *offset_hours > 23 || *offset_minutes > 59) return std::nullopt;
    // The offset is later subtracted from the local time: 08:15:30+08:00 becomes 00:15:30 UTC.
    offset = hours(*offset_hours) + minutes(*offset_minutes);
    if (behind) offset = -offset;
  } else {
    return std::nullopt;
  }
  // Refuses anything left after the offset, trailing spaces included.
  if (!cursor.done()) return std::nullopt;

  // Nanoseconds in 64 bits reach from 1677 to 2262; later or earlier times
  // cannot be held, so they are refused rather than wrapped.
  const sys_seconds whole = sys_days(date) + hours(*hour) + minutes(*minute) + seconds(*second) - offset;
  // The comparison is made in seconds, before the conversion to nanoseconds could overflow. The
  // spare second leaves room for the fraction added at the end.
  constexpr auto limit = duration_cast<seconds>(UtcTime::duration::max()) - seconds(1);
  if (whole.time_since_epoch() > limit || whole.time_since_epoch() < -limit) return std::nullopt;
  return UtcTime(whole) + nanoseconds(nanos);
}

// Milliseconds are cut, not rounded: 123'999'999 nanoseconds gives .123. The three digits are
// written even when zero, so stamps keep one width.
std::string session_id_stamp(UtcTime time) {
  const auto [date, clock] = split(time);
  return fmt::format("{:04}{:02}{:02}T{:02}{:02}{:02}.{:03}Z", static_cast<int>(date.year()),
                     static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                     clock.hours().count(), clock.minutes().count(), clock.seconds().count(),
                     clock.subseconds().count() / 1'000'000);
}

}  // namespace kelvra::app::formats

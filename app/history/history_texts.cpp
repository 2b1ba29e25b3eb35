/*
 * Turns stored sessions into the strings and rows of the records page: titles, date labels,
 * summaries, list rows and usage rows. Instants pass through local_time before they are formatted,
 * and pick chooses between the English and Chinese wording. filter_sessions builds its rows from
 * session_title, session_date_label and summary, while personal_usage_rows groups a session's
 * bills and hands each group to usage_row. Both walk the archive in its own order and do not sort,
 * so date groups and the newest-first order depend on the archive keeping that order. The groups
 * hold pointers into the archive's bills, so the archive must not change during a call.
 */
#include "app/history/history_texts.h"

#include <fmt/format.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "base/unicode_text.h"

namespace kelvra::app::history {
namespace {

using namespace std::chrono;

struct LocalTime {
  int year = 0;
  int month = 0;  // 1-12
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;

  // Days from 1970-01-01 to this calendar date, with the time of day left out. The difference of
  // two such numbers counts midnights passed, not spans of 24 hours: 23:59 and 00:01 two minutes
  // later are one day apart.
  days day_number() const {
    return sys_days(year_month_day{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                   std::chrono::day(static_cast<unsigned>(day))})
        .time_since_epoch();
  }
};

LocalTime local_time(system_clock::time_point time) {
  // Rounds down before the conversion, so an instant half a second before 1970 belongs to second
  // -1 and not to second 0.
  const time_t seconds = system_clock::to_time_t(floor<std::chrono::seconds>(time));
  tm parts{};
  ::localtime_r(&seconds, &parts);
  // tm counts years from 1900 and months from 0, so 126 and 2 become 2026 and 3.
  return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
}

// Where the system clock ticks more coarsely than nanoseconds, the extra digits are dropped.
system_clock::time_point as_system(formats::UtcTime time) { return time_point_cast<system_clock::duration>(time); }

const char* pick(bool english, const char* en, const char* zh) { return english ? en : zh; }

// The search goes on behind the inserted text, so a replacement that contains `from` is not
// replaced again. `from` must not be empty: an empty one is found at every position and the loop
// would not end.
std::string replace_all(std::string text, std::string_view from, std::string_view to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// A session being recorded runs to now. One left without its end (the
// program stopped before closing it) ends at the last moment it stored: its
// last caption or bill.
system_clock::time_point session_end(const Session& session, bool recording, const Clock& clock) {
  // A stored end wins even when `recording` is true.
  if (session.ended_at) return as_system(*session.ended_at);
  if (recording) return clock.system_now();
  // In Unix milliseconds; the stored times come from a file, so one past
  // what the clock holds is passed over.
  constexpr std::int64_t latest_ms = duration_cast<milliseconds>(system_clock::duration::max()).count();
  // base_ms + add_ms, or nothing if the sum would pass latest_ms. The unsigned bound is tested
  // first, so the cast keeps its value and the subtraction cannot go below zero. With base_ms 1000
  // and add_ms equal to latest_ms, the room left is 0, 1000 is more than that, and the result is
  // empty.
  const auto later = [](std::int64_t base_ms, std::uint64_t add_ms) -> std::optional<std::int64_t> {
    if (add_ms > static_cast<std::uint64_t>(latest_ms) || base_ms > latest_ms - static_cast<std::int64_t>(add_ms)) {
      return std::nullopt;
    }
    return base_ms + static_cast<std::int64_t>(add_ms);
  };
  const std::int64_t start_ms = duration_cast<milliseconds>(session.started_at.time_since_epoch()).count();
  // Starting here, and only ever taking the maximum, means that a session without captions or
  // bills has no length and that stray early times cannot move the end before the start.
  std::int64_t end_ms = start_ms;
  for (const Caption& caption : session.captions) {
    // Caption times count from the session start, so the start is the base. A sum out of range
    // falls back to start_ms, which leaves the maximum as it was.
    end_ms = std::max(end_ms, later(start_ms, caption.elapsed_ms).value_or(start_ms));
  }
  for (const ArchivedBill& bill : session.bills) {
    // Bill times are already Unix milliseconds, so the base is 0. The start of a bill counts too,
    // which covers one whose end is still smaller than its start.
    end_ms = std::max(end_ms, later(0, std::max(bill.started_at_ms, bill.ended_at_ms)).value_or(start_ms));
  }
  return system_clock::time_point(milliseconds(end_ms));
}

// Without the date and direction.
std::string summary(const Session& session, bool english, bool recording, const Clock& clock) {
  const LocalTime start = local_time(as_system(session.started_at));
  const auto end = session_end(session, recording, clock);
  // Whole minutes, cut and not rounded: 12 min 59 s gives 12. Below, anything under 2 is shown as
  // 1, which also covers 0 and a negative span from an end before the start.
  const auto minutes = duration_cast<std::chrono::minutes>(end - as_system(session.started_at)).count();
  std::string provider = session.provider;
  // Only these two stored names have an English form; any other provider is shown as stored in
  // both languages.
  if (english && provider == "千问 Live") provider = "Qwen Live";
  if (english && provider == "豆包同声传译") provider = "Doubao Interpreter";
  // Without a stored access mode the summary ends at the provider name.
  if (session.access) {
    provider += " · ";
    provider += *session.access == store::AccessMode::PersonalKey ? pick(english, "Personal API", "个人 API")
                                                           : pick(english, "Kelvra service", "Kelvra 服务");
  }
  return fmt::format("{:02}:{:02} · {} {} · {}", start.hour, start.minute, minutes < 2 ? 1 : minutes,
                     pick(english, "min", "分钟"), provider);
}

// A whole count without decimals, any other in its shortest form.
std::string number_text(std::optional<double> value, bool english) {
  // A missing count is worded as such, so it can be told from a reported 0.
  if (!value) return pick(english, "Not reported", "未返回");
  // The finite test is needed because trunc leaves infinity equal to itself. 1200.0 becomes "1200"
  // and 12.5 goes on to the shortest form, "12.5".
  if (std::isfinite(*value) && std::trunc(*value) == *value) return fmt::format("{:.0f}", *value);
  return fmt::format("{}", *value);
}

// Folds only A-Z, so the bytes of UTF-8 characters stay as they are. The needle is not folded and
// must already be lower case.
bool contains_ascii_lower(std::string_view text, std::string_view needle) {
  std::string lowered(text);
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
  return lowered.find(needle) != std::string::npos;
}

// `bills` must hold at least one bill, all of the same direction and model: the first one speaks
// for the group in the texts below.
ApiUsageRow usage_row(const Session& session, const std::vector<const ArchivedBill*>& bills, bool english) {
  const ArchivedBill& first = *bills.front();
  api::TokenUsage reported;
  std::optional<double> total;
  std::uint64_t connected_ms = 0;
  bool partial = false;
  bool all_have_tokens = true;
  for (const ArchivedBill* bill : bills) {
    if (bill->tokens) {
      api::add_token_usage(reported, *bill->tokens);
      // The total stays unset until some bill yields one, so a group without usable counts is not
      // mistaken for one that used 0 tokens.
      if (auto effective = api::effective_total_tokens(*bill->tokens)) total = total.value_or(0.0) + *effective;
    } else {
      all_have_tokens = false;
    }
    // Stops at the largest value instead of wrapping round. The test subtracts from the maximum,
    // because the sum itself could already have overflowed.
    connected_ms = bill->connected_ms > std::numeric_limits<std::uint64_t>::max() - connected_ms
                       ? std::numeric_limits<std::uint64_t>::max()
                       : connected_ms + bill->connected_ms;
    // One bill that is not finalized or carries an error marks the whole row as partial.
    partial = partial || !bill->finalized || bill->error.has_value();
  }
  const char* partial_text = pick(english, "Partial usage; final confirmation unavailable", "部分用量，未取得完整确认");
  // The order of the cases matters. A partial group says so whether or not it has a total; a total
  // counts as confirmed only if every bill had tokens. Two finalized bills, one with 500 tokens
  // and one with none, show 500 with the partial text.
  const char* status = partial                   ? partial_text
                       : total && all_have_tokens ? pick(english, "Provider confirmed", "服务商已确认")
                       : total                    ? partial_text
                                                  : pick(english, "Provider did not return token usage",
                                                         "服务商未返回 Token 用量");
  // A model that matches neither name below is shown under its own name.
  std::string provider = first.model;
  if (contains_ascii_lower(first.model, "qwen")) {
    provider = pick(english, "Qwen", "千问");
  } else if (contains_ascii_lower(first.model, "doubao")) {
    provider = pick(english, "Doubao", "豆包");
  }
  // The summed connection time of the group, not the length of the session: 90000 ms gives "1.50".
  const std::string minutes = fmt::format("{:.2f} {}", static_cast<double>(connected_ms) / 60000.0,
                                          pick(english, "minutes", "分钟"));
  // Bills are dated by their session, so all rows of one session carry the same start.
  const LocalTime start = local_time(as_system(session.started_at));

  ApiUsageRow row;
  row.summary_text = fmt::format("{} · {} · {}", provider, minutes, status);
  row.started_text = fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02} · {}", start.year, start.month,
                                  start.day, start.hour, start.minute, start.second,
                             first.direction == "speak" ? pick(english, "Speak", "我说") : pick(english, "Listen", "我听"));
  row.details_text = fmt::format("{} · {} · {}", first.model, minutes, status);
  if (bills.size() > 1) row.details_text += fmt::format(" · {} {}", bills.size(), pick(english, "connections", "段连接"));
  // The breakdown appears only with a total; a single count missing from it still reads "Not
  // reported".
  if (total) {
    const auto number = [&](std::optional<double> value) { return number_text(value, english); };
    row.details_text += fmt::format("\n{}: {} · {}: {}\n{}: {} / {}: {} · {}: {} / {}: {}", pick(english, "Input", "输入"),
                               number(reported.input_tokens), pick(english, "Output", "输出"),
                               number(reported.output_tokens), pick(english, "Input audio", "输入音频"),
                               number(reported.input_audio_tokens), pick(english, "text", "文本"),
                               number(reported.input_text_tokens), pick(english, "Output audio", "输出音频"),
                               number(reported.output_audio_tokens), pick(english, "text", "文本"),
                               number(reported.output_text_tokens));
  }
  row.amount_text = number_text(total, english) + " Token";
  return row;
}

}  // namespace

std::string session_title(const Session& session, bool english) {
  std::string base = pick(english, "Untitled session", "未命名会话");
  for (const Caption& caption : session.captions) {
    const std::string_view original = trim_unicode_white_space(caption.original);
    // Captions of nothing but white space are passed over, so the title comes from the first one
    // with real text.
    if (original.empty()) continue;
    // A cut title says so.
    const std::string_view head = first_characters(original, 36);
    // Byte lengths are enough to detect a cut, since the head is the beginning of the same text. A
    // text of exactly 36 characters gets no ellipsis.
    base = head.size() < original.size() ? std::string(head) + "…" : std::string(head);
    break;
  }
  if (session.mode == "venue") return std::string(pick(english, "Venue interpretation", "会场口译")) + " · " + base;
  return base;
}

std::string session_date_label(const Session& session, bool english, const Clock& clock) {
  const LocalTime start = local_time(as_system(session.started_at));
  const LocalTime today = local_time(clock.system_now());
  // Negative if the session starts on a later date than today, for example after the clock was set
  // back; it then gets the plain date form below.
  const auto days_ago = (today.day_number() - start.day_number()).count();
  if (days_ago == 0) return pick(english, "Today", "今天");
  if (days_ago == 1) return pick(english, "Yesterday", "昨天");
  if (english) {
    static constexpr const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The month runs from 1 to 12 and the table from 0 to 11.
    return fmt::format("{} {:02}", months[start.month - 1], start.day);
  }
  return fmt::format("{}月{}日", start.month, start.day);
}

std::string session_summary_text(const Session& session, bool english, bool with_date_and_direction,
                                 bool recording, const Clock& clock) {
  std::string text = summary(session, english, recording, clock);
  if (!with_date_and_direction) return text;
  return session_date_label(session, english, clock) + " " + text + " · " +
         replace_all(session.direction, "⇄", "↔");
}

std::vector<HistoryListRow> filter_sessions(const SessionArchive& archive, std::string_view search, bool english,
                                            const Clock& clock) {
  const std::string query = to_unicode_lower(trim_unicode_white_space(search));
  std::vector<HistoryListRow> rows;
  for (const Session& session : archive.sessions()) {
    // A session that has just begun stays out of the list until its first caption or bill.
    if (session.captions.empty() && session.bills.empty()) continue;
    const std::string title = session_title(session, english);
    // The title is searched as displayed, so its fixed words match too and the result can depend
    // on the language.
    bool matches = query.empty() || to_unicode_lower(title).find(query) != std::string::npos;
    // Goes through the full caption texts, including what the title cut off, and stops at the
    // first hit.
    for (std::size_t i = 0; !matches && i < session.captions.size(); ++i) {
      matches = to_unicode_lower(session.captions[i].original).find(query) != std::string::npos ||
                to_unicode_lower(session.captions[i].translation).find(query) != std::string::npos;
    }
    if (!matches) continue;
    HistoryListRow row{session_date_label(session, english, clock), session.id,
                       summary(session, english, archive.active() == session.id, clock), title, true};
    // Compared with the last row kept, not the last session seen, so a group still gets its
    // heading when its newest session was filtered out. This must come before push_back, while
    // rows.back() is still the previous row.
    row.starts_date_group = rows.empty() || rows.back().date_label != row.date_label;
    rows.push_back(std::move(row));
  }
  return rows;
}

std::vector<ApiUsageRow> personal_usage_rows(const SessionArchive& archive, bool english) {
  constexpr std::size_t max_rows = 100;
  std::vector<ApiUsageRow> rows;
  for (const Session& session : archive.sessions()) {
    // A vector keeps the groups in the order their first bill appears. Bills with models A, B, A
    // in one direction give two rows, A with two connections and then B.
    std::vector<std::vector<const ArchivedBill*>> groups;
    for (const ArchivedBill& bill : session.bills) {
      if (!bill.personal_api) continue;
      auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) {
        return g.front()->direction == bill.direction && g.front()->model == bill.model;
      });
      if (group == groups.end()) {
        groups.push_back({&bill});
      } else {
        group->push_back(&bill);
      }
    }
    for (const auto& group : groups) {
      // Tested before each row, so the limit can fall in the middle of a session's groups.
      if (rows.size() == max_rows) return rows;
      rows.push_back(usage_row(session, group, english));
    }
  }
  return rows;
}

}  // namespace kelvra::app::history

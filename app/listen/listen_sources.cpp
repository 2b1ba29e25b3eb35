/*
 * Builds the rows of the source picker, words them, and finds the row that a saved setting stands
 * for. Finding a row can append one, so the returned index belongs to the list as the call leaves
 * it. When the applications are listed anew, the rows are rebuilt beside the old ones, the
 * selection is made, names are carried over, and only then is the old list replaced.
 */
#include "app/listen/listen_sources.h"

#include <algorithm>
#include <optional>

#include "api/runtime_text.h"
#include "base/check.h"
#include "base/unicode_text.h"

namespace kelvra::app::listen {
namespace {

// A stream has no process number to tell it by: a second copy of its
// program, whose stream would look the same, is never offered beside it.
std::string app_label(const ListenApp& app) {
  // The pid tells copies of one program apart: label "Meet" with pid 4312 reads "Meet (4312)".
  return app.sink_input ? app.label : app.label + " (" + std::to_string(app.pid) + ")";
}

constexpr const char* several_running_label = "来源应用有多个实例 · {0}";
constexpr const char* not_running_label = "应用未运行 · {0}";
constexpr const char* awaited_label = "正在等待应用 · {0}";

// Several running copies outrank waiting: with both flags set, the row says that there are
// several.
const char* missing_app_label(const ListenMissingApp& app) {
  if (app.several_running) return several_running_label;
  return app.awaited ? awaited_label : not_running_label;
}

// Gives the index of the first row of that kind, or sources.size() when there is none, so callers
// test the result against the size.
template <class Variant>
std::size_t first_of(const std::vector<ListenSource>& sources) {
  const auto found = std::find_if(sources.begin(), sources.end(),
                                  [](const ListenSource& source) { return std::holds_alternative<Variant>(source); });
  return static_cast<std::size_t>(found - sources.begin());
}

std::size_t append(std::vector<ListenSource>& sources, ListenSource source) {
  sources.push_back(std::move(source));
  return sources.size() - 1;
}

}  // namespace

// Takes no readiness, so the meeting bus has its recommended wording here even while it is not
// ready. That keeps the text independent of the cable's state.
std::string listen_source_label_zh(const ListenSource& source) {
  struct Label {
    std::string operator()(const ListenOff&) const { return "关闭"; }
    std::string operator()(const ListenMeetingBus&) const { return "会议扬声器 · Hi-Fi Cable（推荐）"; }
    std::string operator()(const ListenSystem&) const { return "系统声音（所有应用）"; }
    std::string operator()(const ListenApp& app) const { return app_label(app); }
    std::string operator()(const ListenMissingApp& app) const {
      return api::phrase(missing_app_label(app), false, {missing_app_name(app)});
    }
  };
  return std::visit(Label{}, source);
}

std::string listen_source_label(const ListenSource& source, bool english, bool meeting_bus_ready) {
  struct Label {
    bool english;
    bool ready;
    // The table's row for "关闭" reads "Close".
    std::string operator()(const ListenOff&) const { return english ? "Off" : "关闭"; }
    std::string operator()(const ListenMeetingBus&) const {
      return api::phrase(ready ? "会议扬声器 · Hi-Fi Cable（推荐）" : "会议扬声器 · Hi-Fi Cable（未就绪）", english);
    }
    std::string operator()(const ListenSystem&) const {
      return api::phrase("系统声音（所有应用）", english);
    }
    // Application labels come from the list and are the same in both languages.
    std::string operator()(const ListenApp& app) const { return app_label(app); }
    std::string operator()(const ListenMissingApp& app) const {
      return api::phrase(missing_app_label(app), english, {missing_app_name(app)});
    }
  };
  return std::visit(Label{english, meeting_bus_ready}, source);
}

api::TextList source_option_rows(std::span<const ListenSource> sources, bool english, bool meeting_bus_ready) {
  api::TextList rows;
  rows.reserve(sources.size());
  for (const ListenSource& source : sources) rows.push_back(listen_source_label(source, english, meeting_bus_ready));
  return rows;
}

std::vector<ListenSource> listen_sources_with(std::vector<ListenApp> apps, bool meeting_bus_present) {
  std::vector<ListenSource> sources{ListenOff{}};
  if (meeting_bus_present) sources.emplace_back(ListenMeetingBus{});
  sources.emplace_back(ListenSystem{});
  for (ListenApp& app : apps) sources.emplace_back(std::move(app));
  return sources;
}

std::size_t listen_source_index(std::vector<ListenSource>& sources, const store::ListenSourceSetting& saved,
                                std::span<const std::string> repeated_exes, const ListenSource* captured) {
  for (std::size_t i = 0; i < sources.size(); ++i) {
    if (listen_source_setting(sources[i]) == saved) return i;
  }
  // Only a ListenApp counts as captured; a missing one goes on to the switch, which makes a new
  // missing row.
  if (captured && std::holds_alternative<ListenApp>(*captured) && listen_source_setting(*captured) == saved) {
    return append(sources, *captured);
  }
  // The repeated executables are held in lower case, so "/opt/Meet/Client" is looked up as
  // "/opt/meet/client". The row search above compares the exact bytes instead.
  const bool repeated = std::ranges::find(repeated_exes, to_unicode_lower(saved.value)) != repeated_exes.end();
  switch (saved.kind) {
    // The name stays empty and awaited stays false here; replace_listed_apps fills the name
    // afterwards from the old rows.
    case store::ListenSourceSetting::Kind::App: return append(sources, ListenMissingApp{saved.value, repeated});
    case store::ListenSourceSetting::Kind::System: return append(sources, ListenSystem{});
    case store::ListenSourceSetting::Kind::MeetingBus: return append(sources, ListenMeetingBus{});
    case store::ListenSourceSetting::Kind::Off:
    // These two name nothing that could be appended, so they go on to the default order below.
    case store::ListenSourceSetting::Kind::Text: break;
  }
  if (const std::size_t bus = first_of<ListenMeetingBus>(sources); bus < sources.size()) return bus;
  if (const std::size_t system = first_of<ListenSystem>(sources); system < sources.size()) return system;
  return 0;
}

std::size_t replace_listed_apps(std::vector<ListenSource>& sources, std::vector<ListenApp> apps,
                                std::span<const std::string> repeated_exes, const store::ListenSourceSetting& saved,
                                const ListenSource* captured) {
  // `captured` may be one of the rows replaced here.
  const std::optional<ListenSource> kept_capture = captured ? std::optional(*captured) : std::nullopt;
  std::vector<ListenSource> rows;
  for (const ListenSource& source : sources) {
    if (!std::holds_alternative<ListenApp>(source) && !std::holds_alternative<ListenMissingApp>(source)) {
      rows.push_back(source);
    }
  }
  // Keeps the rule that a list starts with Off when the old one was empty or held only
  // applications.
  if (rows.empty()) rows.emplace_back(ListenOff{});
  for (ListenApp& app : apps) rows.emplace_back(std::move(app));
  const std::size_t selected = listen_source_index(rows, saved, repeated_exes, kept_capture ? &*kept_capture : nullptr);
  // Must come after the selection, which may have appended the missing row that needs a name, and
  // before the move below, which overwrites the rows the names are read from.
  remember_app_names(rows, sources);
  sources = std::move(rows);
  return selected;
}

void insert_after_off(std::vector<ListenSource>& sources, ListenSource source) {
  KELVRA_CHECK(!sources.empty(), "a source list starts with Off");
  // Without the check, begin() + 1 on an empty list would be undefined. Later rows move down by
  // one, so an index of 2 held by a caller must become 3.
  sources.insert(sources.begin() + 1, std::move(source));
}

}  // namespace kelvra::app::listen

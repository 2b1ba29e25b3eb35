// The capture program's application list on any bytes: never crash, and
// what is kept is a list the picker can show: no own process, no
// executable twice in any letter case, labels in order.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

#include "app/listen/capturable_apps.h"
#include "app/listen/listen_sources.h"
#include "base/unicode_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::int32_t own_pid = 42;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto apps = kelvra::app::listen::apps_from_list(text, own_pid);
  if (!apps) return 0;
  std::set<std::string> keys;
  std::string previous;
  for (const kelvra::app::listen::ListenApp& app : apps->sources) {
    if (app.pid == own_pid || (app.pid <= 0 && !app.sink_input) || (app.sink_input && app.pid != 0)) std::abort();
    if (!keys.insert(kelvra::to_unicode_lower(app.exe)).second) std::abort();
    std::string label = kelvra::to_unicode_lower(kelvra::app::listen::listen_source_label_zh(app));
    if (label < previous) std::abort();
    previous = std::move(label);
  }
  for (const std::string& exe : apps->repeated_exes) {
    if (keys.contains(exe)) std::abort();
  }
  return 0;
}

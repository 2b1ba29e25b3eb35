/*
 * Takes the language from the first non-empty locale variable: LC_ALL=C.UTF-8 with
 * LANG=zh_CN.UTF-8 is not Chinese.
 */
#include "app/controller/terminal_language.h"

namespace kelvra::app::controller {

bool terminal_speaks_chinese(const Environment& environment) {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const auto value = environment.get(name);
    if (value && !value->empty()) return value->starts_with("zh");
  }
  return false;
}

}  // namespace kelvra::app::controller

/*
 * Looks variables up in the process's environment or in a map, and accepts XDG directories only as
 * absolute paths.
 */
#include "base/environment.h"

#include <cstdlib>

namespace kelvra {
namespace {

class SystemEnvironment final : public Environment {
 public:
  std::optional<std::string> get(std::string_view name) const override {
    // getenv needs a null-terminated name, hence the temporary string; the value is copied out
    // because a later change to the environment may invalidate the pointer.
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  }
};

}  // namespace

const Environment& Environment::system() {
  static const SystemEnvironment environment;
  return environment;
}

std::optional<std::filesystem::path> xdg_base_directory(const Environment& environment, std::string_view name) {
  auto value = environment.get(name);
  if (!value || value->empty() || value->front() != '/') return std::nullopt;
  return std::filesystem::path(*value);
}

std::optional<std::string> FakeEnvironment::get(std::string_view name) const {
  // The map's transparent comparator lets a string_view be looked up without building a string.
  auto found = values_.find(name);
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

}  // namespace kelvra

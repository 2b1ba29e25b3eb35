#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kelvra {

// Reads environment variables. Code takes an `Environment&` so tests can hand
// in a FakeEnvironment instead of changing the process's environment.
class Environment {
 public:
  virtual ~Environment() = default;
  // The value, or nothing when the variable is not set. An empty value is
  // present.
  virtual std::optional<std::string> get(std::string_view name) const = 0;
  bool contains(std::string_view name) const { return get(name).has_value(); }

  // The process's own environment.
  static const Environment& system();
};

// An XDG base directory variable (XDG_DATA_HOME, XDG_CONFIG_HOME,
// XDG_RUNTIME_DIR, ...): its value when it is an absolute path; nothing
// when it is unset, empty or relative, which the XDG specification says to
// ignore, so a relative value never puts a file below the working folder.
std::optional<std::filesystem::path> xdg_base_directory(const Environment& environment, std::string_view name);

class FakeEnvironment final : public Environment {
 public:
  FakeEnvironment() = default;
  FakeEnvironment(std::initializer_list<std::pair<const std::string, std::string>> values)
      : values_(values) {}

  std::optional<std::string> get(std::string_view name) const override;
  void set(std::string name, std::string value) { values_[std::move(name)] = std::move(value); }
  void unset(const std::string& name) { values_.erase(name); }

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace kelvra

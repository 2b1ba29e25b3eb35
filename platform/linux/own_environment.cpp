#include "platform/own_environment.h"

#include <stdlib.h>
#include <unistd.h>  // environ

#include <deque>
#include <optional>

namespace kelvra::platform {
namespace {

struct OwnVariable {
  std::string name;
  std::string our_entry;                  // "NAME=value" as this program set it
  std::optional<std::string> user_entry;  // "NAME=value" as the user had it
};

// Written before any thread starts, read afterwards; a deque keeps the
// entries where they are as more come.
std::deque<OwnVariable>& own_variables() {
  static std::deque<OwnVariable> variables;
  return variables;
}

const OwnVariable* own_variable_of(std::string_view entry) {
  for (const OwnVariable& variable : own_variables()) {
    if (entry.size() > variable.name.size() && entry.starts_with(variable.name) &&
        entry[variable.name.size()] == '=') {
      return &variable;
    }
  }
  return nullptr;
}

}  // namespace

void set_own_variable(const std::string& name, const std::string& value) {
  OwnVariable* variable = nullptr;
  for (OwnVariable& known : own_variables()) {
    if (known.name == name) variable = &known;
  }
  if (variable == nullptr) {
    const char* before = getenv(name.c_str());
    variable = &own_variables().emplace_back(OwnVariable{
        .name = name,
        .our_entry = {},
        .user_entry = before != nullptr ? std::optional<std::string>(name + "=" + before) : std::nullopt});
  }
  if (setenv(name.c_str(), value.c_str(), 1) == 0) variable->our_entry = name + "=" + value;
}

std::vector<char*> foreign_program_environment() {
  std::vector<char*> environment;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const OwnVariable* own = own_variable_of(*entry);
    if (own == nullptr || own->our_entry != *entry) {
      environment.push_back(*entry);
    } else if (own->user_entry) {
      environment.push_back(const_cast<char*>(own->user_entry->c_str()));
    }
  }
  environment.push_back(nullptr);
  return environment;
}

}  // namespace kelvra::platform

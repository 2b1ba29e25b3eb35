#pragma once

#include <span>
#include <string_view>

namespace kelvra::api {

// Row records of the member register (api/window_members.def), in register
// order, for checks of a window implementation against the register.

enum class MemberAccess { None, Set, Get, SetGet };
enum class StartKind { Value, Bound };

struct WindowPropertyInfo {
  std::string_view name;
  std::string_view type;
  MemberAccess access;
  StartKind start;
  std::string_view area;
  std::string_view start_value;  // as written in the register; empty: the type's default
  bool is_public;
};

struct WindowCallbackInfo {
  std::string_view name;
  std::string_view result;
  std::string_view parameters;  // for example "(int kind, int row)"
};

struct WindowFunctionInfo {
  std::string_view name;
  std::string_view parameters;
};

// Public properties first, then the private ones.
std::span<const WindowPropertyInfo> window_properties();
std::span<const WindowCallbackInfo> window_callbacks();
std::span<const WindowFunctionInfo> window_functions();

}  // namespace kelvra::api

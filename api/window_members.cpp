/*
 * Turns the member register into constant tables by including api/window_members.def once per
 * table, with the row macros defined to build that table's records. The accessors hand the tables
 * out as spans.
 */
#include "api/window_members.h"

namespace kelvra::api {
namespace {

// `#` keeps arguments as written text, and __VA_ARGS__ lets a start value contain commas. The
// closing true or false is is_public.
constexpr WindowPropertyInfo properties[] = {
#define KELVRA_WINDOW_PROPERTY(name, type, access, start, area, ...) \
  {#name, #type, MemberAccess::access, StartKind::start, #area, #__VA_ARGS__, true},
#define KELVRA_WINDOW_PRIVATE(name, type, access, start, area, ...) \
  {#name, #type, MemberAccess::access, StartKind::start, #area, #__VA_ARGS__, false},
#include "api/window_members.def"
};

constexpr WindowCallbackInfo callbacks[] = {
#define KELVRA_WINDOW_CALLBACK(name, result, parameters, arguments) {#name, #result, #parameters},
#include "api/window_members.def"
};

constexpr WindowFunctionInfo functions[] = {
#define KELVRA_WINDOW_FUNCTION(name, parameters, arguments) {#name, #parameters},
#include "api/window_members.def"
};

}  // namespace

std::span<const WindowPropertyInfo> window_properties() { return properties; }
std::span<const WindowCallbackInfo> window_callbacks() { return callbacks; }
std::span<const WindowFunctionInfo> window_functions() { return functions; }

}  // namespace kelvra::api

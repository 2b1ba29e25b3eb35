// Writes MainRootMembers.qml: the QML base of the window's root with one
// property per register member (public or private, reached by the MainWindow
// interface or not) and one function per callback, from the member register,
// so the real window and the fake cannot drift. Bound properties get their
// register start value here; RootBindings.qml and MainRoot.qml give them
// their bindings.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "api/window_members.h"

namespace {

using kelvra::api::WindowPropertyInfo;

bool is_row_list(std::string_view type) {
  return type.ends_with("Rows");
}

bool is_plain_list(std::string_view type) {
  return type == "TextList" || type == "BoolList" || type == "IntList" || type == "FloatList";
}

std::string qml_type(std::string_view type) {
  if (type == "bool") return "bool";
  if (type == "int") return "int";
  if (type == "float") return "real";
  if (type == "Text") return "string";
  if (type == "Rect") return "rect";
  if (is_plain_list(type)) return "var";
  if (is_row_list(type)) return "RowListModel";
  std::fprintf(stderr, "main_root_members_qml: no QML type for %.*s\n", static_cast<int>(type.size()), type.data());
  std::exit(1);
}

std::string qml_start_value(const WindowPropertyInfo& property) {
  const std::string value(property.start_value);
  if (is_row_list(property.type)) return "RowListModel { row_type: \"" + std::string(property.type) + "\" }";
  if (is_plain_list(property.type)) return "[" + value + "]";
  if (property.type == "Rect") return "Qt.rect(0, 0, 0, 0)";
  if (!value.empty()) return value;
  if (property.type == "bool") return "false";
  if (property.type == "Text") return "\"\"";
  return "0";
}

// "(int kind, int row)" gives "kind, row": the last word of each parameter.
std::string argument_names(std::string_view parameters) {
  std::string names;
  std::string_view rest = parameters.substr(1, parameters.size() - 2);
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    const std::string_view parameter = rest.substr(0, comma);
    const std::size_t space = parameter.rfind(' ');
    if (!names.empty()) names += ", ";
    names += parameter.substr(space == std::string_view::npos ? 0 : space + 1);
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
  }
  return names;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 || std::freopen(argv[1], "w", stdout) == nullptr) {
    std::fputs("usage: main_root_members_qml OUT.qml\n", stderr);
    return 1;
  }
  std::puts("// Generated from api/window_members.def by ui/tools/main_root_members_qml.cpp; do not edit.");
  std::puts("import QtQuick\nimport Kelvra.Ui\n");
  std::puts("Item {");
  std::puts("    // The C++ side of the window; null in tests of the markup alone.");
  std::puts("    property QtObject bridge: null\n");
  for (const WindowPropertyInfo& property : kelvra::api::window_properties()) {
    std::printf("    property %s %.*s: %s\n", qml_type(property.type).c_str(), static_cast<int>(property.name.size()),
                property.name.data(), qml_start_value(property).c_str());
  }
  std::puts("");
  for (const auto& callback : kelvra::api::window_callbacks()) {
    const std::string name(callback.name);
    const std::string arguments = argument_names(callback.parameters);
    std::printf("    function %s(%s) { return bridge ? bridge.invoke(\"%s\", [%s]) : undefined }\n", name.c_str(),
                arguments.c_str(), name.c_str(), arguments.c_str());
  }
  std::puts("}");
  return std::fclose(stdout) == 0 ? 0 : 1;
}

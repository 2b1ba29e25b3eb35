/*
 * Looks for a widget style option on the command line and, if there is one, sets the Qt Quick
 * Controls style explicitly, from the environment or else to Fusion.
 */
#include "ui/controls_style.h"

#include <QQuickStyle>
#include <QString>
#include <string>
#include <string_view>

namespace kelvra::ui {
namespace {

bool names_widget_style(std::string_view argument) {
  // `--style=x` becomes `-style=x`, so one test covers both spellings.
  if (argument.starts_with("--")) argument.remove_prefix(1);
  return argument == "-style" || argument.starts_with("-style=");
}

}  // namespace

void keep_controls_style_from_widget_option(int argc, char** argv, const Environment& environment) {
  bool named = false;
  for (int at = 1; at < argc && !named; ++at) named = names_widget_style(argv[at]);
  if (!named) return;
  const std::string chosen = environment.get("QT_QUICK_CONTROLS_STYLE").value_or("");
  QQuickStyle::setStyle(chosen.empty() ? QStringLiteral("Fusion") : QString::fromStdString(chosen));
}

}  // namespace kelvra::ui

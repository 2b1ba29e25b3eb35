#include "ui/qt_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace kelvra::ui {

Status QtClipboard::set_text(std::string_view text) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr) return fail(ErrorKind::NotSupported, "no clipboard");
  const QString wanted = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  clipboard->setText(wanted);
  // A platform without a clipboard drops the text silently.
  if (clipboard->text() != wanted) return fail(ErrorKind::Io, "the clipboard did not take the text");
  return {};
}

}  // namespace kelvra::ui

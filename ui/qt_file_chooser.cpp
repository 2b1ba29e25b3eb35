/*
 * Builds a Qt name filter from a label and bare extensions, runs the modal open dialog and returns
 * the chosen file as a path, or nullopt when the dialog is cancelled.
 */
#include "ui/qt_file_chooser.h"

#include <QFile>
#include <QFileDialog>
#include <QStringList>

namespace kelvra::ui {

std::optional<std::filesystem::path> QtFileChooser::choose_open_file(std::string_view filter_name,
                                                                     const std::vector<std::string>& extensions) {
  QStringList patterns;
  for (const std::string& extension : extensions) patterns << QStringLiteral("*.") + QString::fromStdString(extension);
  // "Images" with png and jpg becomes "Images (*.png *.jpg)", so extensions come without their
  // dot.
  const QString filter = QString::fromUtf8(filter_name.data(), static_cast<qsizetype>(filter_name.size())) +
                         QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  const QString chosen = QFileDialog::getOpenFileName(nullptr, QString(), QString(), filter);
  // A cancelled dialog returns an empty string.
  if (chosen.isEmpty()) return std::nullopt;
  // The path's own bytes, so a name that is not UTF-8 still opens.
  const QByteArray local = QFile::encodeName(chosen);
  return std::filesystem::path(std::string(local.constData(), static_cast<std::size_t>(local.size())));
}

}  // namespace kelvra::ui

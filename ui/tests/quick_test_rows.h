#pragma once

#include <QObject>
#include <QString>
#include <QVariantList>

#include "ui/row_list_model.h"

namespace kelvra::ui {

// Row lists for the Quick tests, of the kind the window hands its screens.
class QuickTestRows : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // A list of `row_type` holding `rows`, each an object keyed by the type's
  // field names, owned by `owner`. A missing or unknown field fails the call
  // (null), so a misspelt fixture cannot pass as an empty row.
  Q_INVOKABLE kelvra::ui::RowListModel* make(QObject* owner, const QString& row_type, const QVariantList& rows);
  // Replaces the rows of `model` in place, as the program publishes a grown
  // list; false (nothing changed) on a missing or unknown field.
  Q_INVOKABLE bool replace(kelvra::ui::RowListModel* model, const QVariantList& rows);
};

}  // namespace kelvra::ui

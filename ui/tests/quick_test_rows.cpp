/*
 * Turns the QML tests' row objects into RowListModel rows, checking them against the row type's
 * fields before a model is created or changed.
 */
#include "ui/tests/quick_test_rows.h"

#include <QVariantMap>

namespace kelvra::ui {

namespace {

// The rows as field values in field order; false on a missing or unknown field.
bool to_values(const QList<QByteArray>& fields, const QVariantList& rows, QList<RowListModel::Row>& values) {
  for (const QVariant& row : rows) {
    const QVariantMap record = row.toMap();
    // Equal counts plus a successful lookup of each field rule out extra keys: for fields a and b,
    // the record {a, c} passes here but fails on b.
    if (record.size() != fields.size()) return false;
    RowListModel::Row value;
    for (const QByteArray& field : fields) {
      const auto found = record.find(QString::fromLatin1(field));
      if (found == record.end()) return false;
      value.append(*found);
    }
    values.append(value);
  }
  return true;
}

}  // namespace

RowListModel* QuickTestRows::make(QObject* owner, const QString& row_type, const QVariantList& rows) {
  const QList<QByteArray> fields = row_fields(row_type);
  QList<RowListModel::Row> values;
  // The model is created only after the checks, so a refused call leaves nothing behind on
  // `owner`.
  if (owner == nullptr || fields.isEmpty() || !to_values(fields, rows, values)) return nullptr;
  auto* model = new RowListModel(owner);
  model->set_row_type(row_type);
  model->replace_rows(std::move(values));
  return model;
}

bool QuickTestRows::replace(RowListModel* model, const QVariantList& rows) {
  if (model == nullptr) return false;
  QList<RowListModel::Row> values;
  // Rows are collected aside first, so a bad last row cannot leave the model half replaced.
  if (!to_values(row_fields(model->row_type()), rows, values)) return false;
  model->replace_rows(std::move(values));
  return true;
}

}  // namespace kelvra::ui

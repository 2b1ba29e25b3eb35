#include "ui/tests/quick_test_rows.h"

#include <QVariantMap>

namespace kelvra::ui {

RowListModel* QuickTestRows::make(QObject* owner, const QString& row_type, const QVariantList& rows) {
  const QList<QByteArray> fields = row_fields(row_type);
  if (owner == nullptr || fields.isEmpty()) return nullptr;
  QList<RowListModel::Row> values;
  for (const QVariant& row : rows) {
    const QVariantMap record = row.toMap();
    if (record.size() != fields.size()) return nullptr;
    RowListModel::Row value;
    for (const QByteArray& field : fields) {
      const auto found = record.find(QString::fromLatin1(field));
      if (found == record.end()) return nullptr;
      value.append(*found);
    }
    values.append(value);
  }
  auto* model = new RowListModel(owner);
  model->set_row_type(row_type);
  model->replace_rows(std::move(values));
  return model;
}

}  // namespace kelvra::ui

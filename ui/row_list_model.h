#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace kelvra::ui {

// A list of window rows (captions, records, language pairs, ...) for views.
// `row_type` names the register's row list type ("CaptionRows"); it fixes
// the roles, one per row field, and is set once, when the markup creates the
// model. UI thread only.
class RowListModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString row_type READ row_type WRITE set_row_type NOTIFY row_type_changed)
  Q_PROPERTY(int count READ count NOTIFY count_changed)
  // Raised by every replacement that changed a row, so a binding that read
  // rows through `get` follows changes in place.
  Q_PROPERTY(int revision READ revision NOTIFY revision_changed)

 public:
  using Row = QVariantList;

  explicit RowListModel(QObject* parent = nullptr) : QAbstractListModel(parent) {}

  QString row_type() const { return row_type_; }
  // Unknown types and a second, different type end the program.
  void set_row_type(const QString& type);
  int count() const { return static_cast<int>(rows_.size()); }
  int revision() const { return revision_; }
  const QList<Row>& rows() const { return rows_; }

  // Replaces the rows with row signals a view can follow: changed rows of the
  // common length, then the rows added or removed at the end. Every row must
  // have one value per field.
  void replace_rows(QList<Row> rows);

  // One row as a map from field name to value, for scripts; empty outside
  // the list.
  Q_INVOKABLE QVariantMap get(int row) const;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

 signals:
  void row_type_changed();
  void count_changed();
  void revision_changed();

 private:
  QString row_type_;
  QList<QByteArray> fields_;
  QList<Row> rows_;
  int revision_ = 0;
};

// The field names of a register row list type, in field order; empty for a
// type that is not one.
QList<QByteArray> row_fields(const QString& row_type);

}  // namespace kelvra::ui

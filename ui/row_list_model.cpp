/*
 * Keeps a table of rows whose columns are fixed by a type name, and tells attached views what
 * changed. The type has to come first, since it fills the field list that gives each row its
 * length, the views their roles and `get` its keys. Rows then arrive as a whole list through
 * `replace_rows`, which compares them with the old ones by position and signals the differences.
 */
#include "ui/row_list_model.h"

#include <algorithm>
#include <limits>

#include "base/check.h"

namespace kelvra::ui {

QList<QByteArray> row_fields(const QString& row_type) {
  static const QHash<QString, QList<QByteArray>> fields{
      {"CaptionRows", {"original", "translation", "mine"}},
      {"MeetingLanguageRows",
       {"chinese_name", "code", "english_name", "native_name", "speak_choice", "other_choice"}},
      {"AccountRows", {"text_1", "text_2", "text_3"}},
      {"VenueOutputRows", {"speaker_choices", "speaker_index", "language_index"}},
      {"SavedVoiceRows",
       {"detail", "voice_id", "name", "needs_postpaid_confirmation", "compatible", "selected"}},
      {"RecordRows", {"day_label", "record_id", "summary", "title", "first_of_day"}},
      {"LatestRecordRows", {"amount_text", "details_text", "started_text", "summary_text"}},
      {"TranscriptRows",
       {"original", "source_code", "target_code", "time", "translation", "mine", "venue"}},
  };
  // An unknown name gives an empty list, which `set_row_type` turns into a failed check.
  return fields.value(row_type);
}

void RowListModel::set_row_type(const QString& type) {
  if (type == row_type_) return;
  KELVRA_CHECK(row_type_.isEmpty(), "a row list's type was changed");
  fields_ = row_fields(type);
  KELVRA_CHECK(!fields_.isEmpty(), "unknown row list type " + type.toStdString());
  // Views take the role names anew on a reset, so the fields are already in place here.
  beginResetModel();
  row_type_ = type;
  endResetModel();
  emit row_type_changed();
}

void RowListModel::replace_rows(QList<Row> rows) {
  // All rows are checked before one is stored: `data` and `get` index a row by field number
  // without looking at its length.
  for (const Row& row : rows) {
    KELVRA_CHECK(row.size() == fields_.size(), "a row does not fit the row list's fields");
  }
  const qsizetype old_count = rows_.size();
  const qsizetype common = std::min(old_count, rows.size());

  // One signal spans the first to the last difference. Old A B C D against new A X C Y E gives 1
  // and 3, so unchanged row 2 is announced too; E is then inserted as row 4.
  qsizetype first_changed = -1;
  qsizetype last_changed = -1;
  for (qsizetype i = 0; i < common; ++i) {
    if (rows_[i] == rows[i]) continue;
    rows_[i] = rows[i];
    if (first_changed < 0) first_changed = i;
    last_changed = i;
  }
  if (first_changed >= 0) emit dataChanged(index(static_cast<int>(first_changed)), index(static_cast<int>(last_changed)));

  if (rows.size() > old_count) {
    beginInsertRows({}, static_cast<int>(old_count), static_cast<int>(rows.size() - 1));
    for (qsizetype i = old_count; i < rows.size(); ++i) rows_.append(std::move(rows[i]));
    endInsertRows();
  } else if (rows.size() < old_count) {
    // Both ends are inclusive: going from 5 rows to 3 removes 3 to 4.
    beginRemoveRows({}, static_cast<int>(rows.size()), static_cast<int>(old_count - 1));
    rows_.resize(rows.size());
    endRemoveRows();
  }
  if (rows_.size() != old_count) emit count_changed();
  if (first_changed >= 0 || rows_.size() != old_count) {
    // Wraps after two billion replacements; watchers only compare.
    revision_ = revision_ == std::numeric_limits<int>::max() ? 0 : revision_ + 1;
    emit revision_changed();
  }
}

QVariantMap RowListModel::get(int row) const {
  QVariantMap values;
  if (row < 0 || row >= rows_.size()) return values;
  for (qsizetype field = 0; field < fields_.size(); ++field) {
    values.insert(QString::fromLatin1(fields_[field]), rows_[row][field]);
  }
  return values;
}

int RowListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant RowListModel::data(const QModelIndex& index, int role) const {
  // Roles count up from Qt::UserRole in field order, as in `roleNames`. Built-in roles such as
  // Qt::DisplayRole lie below it, come out negative and give an empty value.
  const int field = role - Qt::UserRole;
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  if (field < 0 || field >= fields_.size()) return {};
  return rows_[index.row()][field];
}

QHash<int, QByteArray> RowListModel::roleNames() const {
  QHash<int, QByteArray> names;
  for (qsizetype field = 0; field < fields_.size(); ++field) {
    names.insert(Qt::UserRole + static_cast<int>(field), fields_[field]);
  }
  return names;
}

}  // namespace kelvra::ui

/*
 * Writes a window member named at run time from JSON text and answers with the value read back.
 * write_member_json() parses the text and finds the member's type by comparing the name with the
 * register's rows; write_json_as() then converts, writes and reads back for that type.
 */
#include <QJsonArray>
#include <QJsonDocument>

#include "ui/member_json.h"
#include "ui/qt_main_window.h"

namespace kelvra::ui {

template <class T>
Result<QJsonValue> QtMainWindow::write_json_as(const char* name, const QJsonValue& json) {
  const std::string refused = std::string("bad value for ") + name;
  if constexpr (IsRowList<T>::value) {
    const QList<QByteArray> fields = row_fields(row_model(name).row_type());
    // A default-constructed row supplies the fields that an object leaves out.
    auto rows = rows_from_json(json, fields, row_values(typename T::value_type{}));
    if (!rows) return fail(ErrorKind::InvalidInput, refused);
    T typed;
    for (const QVariantList& values : *rows) typed.push_back(row_from_values<typename T::value_type>(values));
    write_member(name, typed);
    return rows_to_json(row_model(name).rows(), fields);
  } else {
    std::optional<T> value = value_from_json<T>(json);
    // Conversion is finished before anything is written, so a refused value leaves the member as
    // it was.
    if (!value) return fail(ErrorKind::InvalidInput, refused);
    write_member(name, *value);
    return value_to_json(to_qml(read_member<T>(name)));
  }
}

Result<QByteArray> QtMainWindow::write_member_json(const QString& name, const QByteArray& json) {
  // Wrapped in an array so that a bare scalar parses too.
  QJsonParseError error;
  // "7" becomes "[7]"; empty input or "1,2" gives 0 or 2 elements and is refused.
  const QJsonDocument document = QJsonDocument::fromJson("[" + json + "]", &error);
  const bool parsed = error.error == QJsonParseError::NoError && document.array().size() == 1;
  const QJsonValue value = document.array().first();
  const std::string utf8_name = name.toStdString();
  // Stands unless a row matches, so an unknown name is reported even when the JSON is bad too.
  Result<QJsonValue> written = fail(ErrorKind::InvalidInput, "unknown window member " + utf8_name);
#define KELVRA_QT_WRITE_JSON(member, type)                                                               \
  if (name == QLatin1String(#member)) {                                                                \
    written = parsed ? write_json_as<type>(#member, value)                                             \
                     : Result<QJsonValue>(fail(ErrorKind::InvalidInput, "bad JSON for " + utf8_name)); \
  }
#define KELVRA_WINDOW_PROPERTY(member, type, access, start, area, ...) KELVRA_QT_WRITE_JSON(member, type)
#define KELVRA_WINDOW_PRIVATE(member, type, access, start, area, ...) KELVRA_QT_WRITE_JSON(member, type)
#include "api/window_members.def"
#undef KELVRA_QT_WRITE_JSON
  if (!written) return fail(std::move(written.error()));
  // A document holds an array or object, not a scalar, so "[true]" is written and its brackets cut
  // off.
  return QJsonDocument(QJsonArray{written.value()}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
}

}  // namespace kelvra::ui

/*
 * Translates the window interface's values into Qt variants for QML and back again. Single values
 * and plain lists leave through to_qml and return through from_qml, which unwraps a script value
 * before converting it. Rows leave through row_values as bare lists without field names and return
 * through row_from_values, so the two agree by position alone: a field added or moved in one must
 * be added or moved in the other.
 */
#include "ui/window_values.h"

#include <QJSValue>
#include <QStringList>
#include <cmath>
#include <limits>

namespace kelvra::ui {
namespace {

template <class T>
QVariantList list_to_qml(const std::vector<T>& values) {
  QVariantList list;
  list.reserve(static_cast<qsizetype>(values.size()));
  // std::vector<bool> may yield a proxy object instead of a bool; the cast gives the overloads of
  // to_qml the real element type to choose by.
  for (const auto& value : values) list.append(to_qml(static_cast<T>(value)));
  return list;
}

// The array's own type supplies N, so a row that gains a text needs no change here or in
// read_texts.
template <std::size_t N>
void append_texts(QVariantList& values, const std::array<std::string, N>& texts) {
  for (const std::string& text : texts) values.append(to_qt(text));
}

template <std::size_t N>
void read_texts(const QVariantList& values, qsizetype first, std::array<std::string, N>& texts) {
  // value() gives an invalid variant past the end of the list, which reads as an empty text, so a
  // short list leaves the last texts empty. With first 0 and N 3, positions 0, 1 and 2 are read.
  for (std::size_t i = 0; i < N; ++i) texts[i] = text_from_qt(values.value(first + static_cast<qsizetype>(i)));
}

// Rows that are only their `texts`.
template <class Row>
QVariantList texts_values(const Row& row) {
  QVariantList values;
  append_texts(values, row.texts);
  return values;
}

template <class Row>
Row texts_row(const QVariantList& values) {
  Row row;
  read_texts(values, 0, row.texts);
  return row;
}

// Converting a double outside int's range is undefined in C++, so the ends are handled before the
// cast: 3e9 gives 2147483647 and -3e9 gives -2147483648. Within the range the fraction is cut off,
// so 2.9 gives 2.
int saturated_int(const QVariant& value) {
  const double number = value.toDouble();
  // NaN compares false with both limits and would otherwise reach the cast.
  if (std::isnan(number)) return 0;
  if (number >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (number <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(number);
}

template <class T>
std::vector<T> list_from_qml(const QVariant& value) {
  std::vector<T> list;
  // Elements go through from_qml one by one, so int elements saturate like single ints. A value
  // that cannot be read as a list gives an empty result.
  for (const QVariant& element : unwrap_script_value(value).toList()) list.push_back(from_qml<T>(element));
  return list;
}

}  // namespace

// Both text conversions treat the std::string as UTF-8.
QString to_qt(const api::Text& text) { return QString::fromStdString(text); }
api::Text text_from_qt(const QVariant& value) { return value.toString().toStdString(); }

QVariant to_qml(bool value) { return value; }
QVariant to_qml(int value) { return value; }
// Widened because numbers in JavaScript are doubles; 0.1f therefore shows up in QML as about
// 0.10000000149.
QVariant to_qml(float value) { return static_cast<double>(value); }
QVariant to_qml(const api::Text& value) { return to_qt(value); }
QVariant to_qml(const api::Rect& value) { return QRectF(value.x, value.y, value.width, value.height); }
QVariant to_qml(const api::BoolList& value) { return list_to_qml(value); }
QVariant to_qml(const api::IntList& value) { return list_to_qml(value); }
QVariant to_qml(const api::FloatList& value) { return list_to_qml(value); }
QVariant to_qml(const api::TextList& value) { return list_to_qml(value); }

// The position is the only key to a field: 0 is the original, 1 the translation, 2 the mine flag,
// and row_from_values reads them back by these numbers.
QVariantList row_values(const api::CaptionRow& row) {
  return {to_qt(row.original), to_qt(row.translation), row.mine};
}
QVariantList row_values(const api::MeetingLanguageRow& row) {
  return {to_qt(row.chinese_name), to_qt(row.code),  to_qt(row.english_name),
          to_qt(row.native_name),  row.speak_choice, row.other_choice};
}
QVariantList row_values(const api::AccountRow& row) { return texts_values(row); }
QVariantList row_values(const api::VenueOutputRow& row) {
  // The choices go in as one nested list, so speaker_index stays at position 1 and language_index
  // at 2 however many choices there are.
  QStringList choices;
  for (const std::string& choice : row.speaker_choices) choices.append(to_qt(choice));
  return {choices, row.speaker_index, row.language_index};
}
QVariantList row_values(const api::SavedVoiceRow& row) {
  return {to_qt(row.detail), to_qt(row.voice_id), to_qt(row.name), row.needs_postpaid_confirmation,
          row.compatible, row.selected};
}
QVariantList row_values(const api::RecordRow& row) {
  return {to_qt(row.day_label), to_qt(row.record_id), to_qt(row.summary), to_qt(row.title), row.first_of_day};
}
QVariantList row_values(const api::LatestRecordRow& row) {
  return {to_qt(row.amount_text), to_qt(row.details_text), to_qt(row.started_text), to_qt(row.summary_text)};
}
// Five texts fill positions 0 to 4, which puts mine at 5 and venue at 6.
QVariantList row_values(const api::TranscriptRow& row) {
  return {to_qt(row.original),    to_qt(row.source_code), to_qt(row.target_code), to_qt(row.time),
          to_qt(row.translation), row.mine,               row.venue};
}

QVariant unwrap_script_value(const QVariant& value) {
  // toVariant turns a JS array such as [1, 2] into a variant list of two numbers, which toList can
  // then read; a variant of another type passes through unchanged.
  if (value.metaType() == QMetaType::fromType<QJSValue>()) return value.value<QJSValue>().toVariant();
  return value;
}

template <>
bool from_qml<bool>(const QVariant& value) { return unwrap_script_value(value).toBool(); }
// Read as a double first, so that a number too large for int is clamped instead of wrapping.
template <>
int from_qml<int>(const QVariant& value) { return saturated_int(unwrap_script_value(value)); }
template <>
float from_qml<float>(const QVariant& value) { return static_cast<float>(unwrap_script_value(value).toDouble()); }
template <>
api::Text from_qml<api::Text>(const QVariant& value) { return text_from_qt(unwrap_script_value(value)); }
template <>
api::Rect from_qml<api::Rect>(const QVariant& value) {
  // A variant that holds no rectangle gives a null QRectF, and so zero in all four fields.
  const QRectF rect = unwrap_script_value(value).toRectF();
  // The initialiser runs height, width, x, y, unlike QRectF's x, y, width, height. A rectangle at
  // 10, 20 that is 300 wide and 200 high becomes {200, 300, 10, 20}.
  return {static_cast<float>(rect.height()), static_cast<float>(rect.width()), static_cast<float>(rect.x()),
          static_cast<float>(rect.y())};
}
template <>
api::BoolList from_qml<api::BoolList>(const QVariant& value) { return list_from_qml<bool>(value); }
template <>
api::IntList from_qml<api::IntList>(const QVariant& value) { return list_from_qml<int>(value); }
template <>
api::FloatList from_qml<api::FloatList>(const QVariant& value) { return list_from_qml<float>(value); }
template <>
api::TextList from_qml<api::TextList>(const QVariant& value) { return list_from_qml<api::Text>(value); }

template <>
api::CaptionRow row_from_values(const QVariantList& values) {
  // Positions the list does not have fall back to an empty text or false: a list with one element
  // gives a row with only its original set.
  return {text_from_qt(values.value(0)), text_from_qt(values.value(1)), values.value(2).toBool()};
}
template <>
api::MeetingLanguageRow row_from_values(const QVariantList& values) {
  return {text_from_qt(values.value(0)), text_from_qt(values.value(1)), text_from_qt(values.value(2)),
          text_from_qt(values.value(3)), values.value(4).toInt(),       values.value(5).toInt()};
}
template <>
api::AccountRow row_from_values(const QVariantList& values) {
  return texts_row<api::AccountRow>(values);
}
template <>
api::VenueOutputRow row_from_values(const QVariantList& values) {
  api::VenueOutputRow row;
  // Reads the nested list that row_values put at position 0; if nothing there converts to a string
  // list, the row has no choices.
  for (const QString& choice : values.value(0).toStringList()) row.speaker_choices.push_back(choice.toStdString());
  row.speaker_index = values.value(1).toInt();
  row.language_index = values.value(2).toInt();
  return row;
}
template <>
api::SavedVoiceRow row_from_values(const QVariantList& values) {
  // Three texts, then three flags. Two fields of the same type that trade places still compile, so
  // check the order against row_values when changing either.
  return {text_from_qt(values.value(0)), text_from_qt(values.value(1)), text_from_qt(values.value(2)),
          values.value(3).toBool(),       values.value(4).toBool(),       values.value(5).toBool()};
}
template <>
api::RecordRow row_from_values(const QVariantList& values) {
  return {text_from_qt(values.value(0)), text_from_qt(values.value(1)), text_from_qt(values.value(2)),
          text_from_qt(values.value(3)), values.value(4).toBool()};
}
template <>
api::LatestRecordRow row_from_values(const QVariantList& values) {
  // All four are texts, so the compiler cannot notice a wrong order here.
  return {text_from_qt(values.value(0)), text_from_qt(values.value(1)), text_from_qt(values.value(2)),
          text_from_qt(values.value(3))};
}
template <>
api::TranscriptRow row_from_values(const QVariantList& values) {
  return {text_from_qt(values.value(0)), text_from_qt(values.value(1)), text_from_qt(values.value(2)),
          text_from_qt(values.value(3)), text_from_qt(values.value(4)), values.value(5).toBool(),
          values.value(6).toBool()};
}

}  // namespace kelvra::ui

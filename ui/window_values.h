#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <type_traits>
#include <vector>

#include "api/window_types.h"

// Conversions between the window interface's values and what the markup
// holds: texts as QString, plain lists as variant lists (JS arrays in QML),
// rectangles as QRectF, the rows of row lists as one variant per field in
// the order of row_fields(). UI thread only.
namespace kelvra::ui {

QString to_qt(const api::Text& text);
api::Text text_from_qt(const QVariant& value);

QVariant to_qml(bool value);
QVariant to_qml(int value);
QVariant to_qml(float value);
QVariant to_qml(const api::Text& value);
QVariant to_qml(const api::Rect& value);
QVariant to_qml(const api::BoolList& value);
QVariant to_qml(const api::IntList& value);
QVariant to_qml(const api::FloatList& value);
QVariant to_qml(const api::TextList& value);

QVariantList row_values(const api::CaptionRow& row);
QVariantList row_values(const api::MeetingLanguageRow& row);
QVariantList row_values(const api::AccountRow& row);
QVariantList row_values(const api::VenueOutputRow& row);
QVariantList row_values(const api::SavedVoiceRow& row);
QVariantList row_values(const api::RecordRow& row);
QVariantList row_values(const api::LatestRecordRow& row);
QVariantList row_values(const api::TranscriptRow& row);

template <class Row>
QList<QVariantList> rows_to_qml(const std::vector<Row>& rows) {
  QList<QVariantList> values;
  values.reserve(static_cast<qsizetype>(rows.size()));
  for (const Row& row : rows) values.append(row_values(row));
  return values;
}

// A script value (a JS array arrives as a QJSValue) as a plain variant.
QVariant unwrap_script_value(const QVariant& value);

// From the markup back to the interface's types. Numbers saturate at the
// ends of int.
template <class T>
T from_qml(const QVariant& value);

template <class Row>
Row row_from_values(const QVariantList& values);

}  // namespace kelvra::ui

/*
 * Converts between JSON and the values of window members: typed values, markup variants and lists
 * of rows. Reading is strict and all or nothing, so one wrong type or unknown key gives an empty
 * optional instead of a partly filled value. Rows travel as value lists in the order of `fields`,
 * while their JSON form is keyed by field name.
 */
#include "ui/member_json.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRectF>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>

namespace kelvra::ui {
namespace {

template <class T>
std::optional<std::vector<T>> list_from_json(const QJsonValue& json) {
  if (!json.isArray()) return std::nullopt;
  std::vector<T> list;
  for (const QJsonValue& element : json.toArray()) {
    std::optional<T> value = value_from_json<T>(element);
    // One bad element rejects the whole list; an empty array gives an empty list, not a failure.
    if (!value) return std::nullopt;
    list.push_back(std::move(*value));
  }
  return list;
}

// Whether `json` has the JSON type of the markup value `shape`.
bool fits(const QVariant& shape, const QJsonValue& json) {
  // The variant's current type decides what is accepted. An Int takes 3 or 3.0 but not 3.5, a list
  // takes an array of strings or an empty one, and a type without a case here is refused.
  switch (shape.typeId()) {
    case QMetaType::Bool:
      return json.isBool();
    case QMetaType::Int:
      return json.isDouble() && std::trunc(json.toDouble()) == json.toDouble();
    case QMetaType::QString:
      return json.isString();
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
      if (!json.isArray()) return false;
      const QJsonArray array = json.toArray();
      return std::all_of(array.begin(), array.end(), [](const QJsonValue& v) { return v.isString(); });
    }
    default:
      return false;
  }
}

}  // namespace

template <>
std::optional<bool> value_from_json<bool>(const QJsonValue& json) {
  if (!json.isBool()) return std::nullopt;
  return json.toBool();
}
template <>
std::optional<int> value_from_json<int>(const QJsonValue& json) {
  if (!json.isDouble()) return std::nullopt;
  const double number = json.toDouble();
  // The range is checked before the cast, since converting an out-of-range double to int is
  // undefined. 3.0 gives 3, while 2.5 and 2147483648 give nothing.
  if (std::trunc(number) != number || number < std::numeric_limits<int>::min() ||
      number > std::numeric_limits<int>::max()) {
    return std::nullopt;
  }
  return static_cast<int>(number);
}
template <>
std::optional<float> value_from_json<float>(const QJsonValue& json) {
  if (!json.isDouble()) return std::nullopt;
  return static_cast<float>(json.toDouble());
}
template <>
std::optional<api::Text> value_from_json<api::Text>(const QJsonValue& json) {
  if (!json.isString()) return std::nullopt;
  return json.toString().toStdString();
}
template <>
std::optional<api::Rect> value_from_json<api::Rect>(const QJsonValue& json) {
  if (!json.isObject()) return std::nullopt;
  // Keys left out keep the default of `api::Rect`, so {"x": 4} sets x alone; an unknown key or a
  // value that is no number rejects the object.
  api::Rect rect;
  const QJsonObject object = json.toObject();
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (!it.value().isDouble()) return std::nullopt;
    const auto number = static_cast<float>(it.value().toDouble());
    if (it.key() == "x") {
      rect.x = number;
    } else if (it.key() == "y") {
      rect.y = number;
    } else if (it.key() == "width") {
      rect.width = number;
    } else if (it.key() == "height") {
      rect.height = number;
    } else {
      return std::nullopt;
    }
  }
  return rect;
}
template <>
std::optional<api::BoolList> value_from_json<api::BoolList>(const QJsonValue& json) {
  return list_from_json<bool>(json);
}
template <>
std::optional<api::IntList> value_from_json<api::IntList>(const QJsonValue& json) {
  return list_from_json<int>(json);
}
template <>
std::optional<api::FloatList> value_from_json<api::FloatList>(const QJsonValue& json) {
  return list_from_json<float>(json);
}
template <>
std::optional<api::TextList> value_from_json<api::TextList>(const QJsonValue& json) {
  return list_from_json<api::Text>(json);
}

QJsonValue value_to_json(const QVariant& markup_value) {
  // Handled by hand because Qt's variant conversion does not turn a QRectF into an object with
  // named numbers.
  if (markup_value.typeId() == QMetaType::QRectF) {
    const QRectF rect = markup_value.toRectF();
    return QJsonObject{{"x", rect.x()}, {"y", rect.y()}, {"width", rect.width()}, {"height", rect.height()}};
  }
  return QJsonValue::fromVariant(markup_value);
}

std::optional<QList<QVariantList>> rows_from_json(const QJsonValue& json, const QList<QByteArray>& fields,
                                                  const QVariantList& empty) {
  if (!json.isArray()) return std::nullopt;
  QList<QVariantList> rows;
  for (const QJsonValue& element : json.toArray()) {
    if (!element.isObject()) return std::nullopt;
    // Each row starts as a copy of `empty`, which supplies both the defaults and the expected
    // types. With fields name and count and `empty` holding "-" and 0, {"count": 2} gives the row
    // "-", 2.
    QVariantList values = empty;
    const QJsonObject object = element.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
      const qsizetype field = fields.indexOf(it.key().toUtf8());
      // A field that `empty` does not reach yields an invalid variant, which `fits` refuses, so
      // the write to `values[field]` stays in range.
      if (field < 0 || !fits(empty.value(field), it.value())) return std::nullopt;
      QVariant value = it.value().toVariant();
      // JSON numbers become a wider numeric variant, so this restores the Int type the row had in
      // `empty`.
      if (empty.value(field).typeId() == QMetaType::Int) value = value.toInt();
      values[field] = value;
    }
    rows.append(values);
  }
  return rows;
}

QJsonValue rows_to_json(const QList<QVariantList>& rows, const QList<QByteArray>& fields) {
  QJsonArray array;
  for (const QVariantList& values : rows) {
    QJsonObject object;
    for (qsizetype i = 0; i < fields.size(); ++i) {
      // A row shorter than `fields` yields an invalid variant here, written as JSON null; values
      // beyond `fields` are left out.
      object.insert(QString::fromUtf8(fields[i]), value_to_json(values.value(i)));
    }
    array.append(object);
  }
  return array;
}

}  // namespace kelvra::ui

#pragma once

#include <QJsonValue>
#include <QList>
#include <QVariant>
#include <optional>

#include "api/window_types.h"

// JSON forms of the window's member values, for writing members by name from
// the command line. Reading is strict: a value of the wrong JSON type, a
// fraction for an int, an unknown key of a rectangle or row is refused.
namespace kelvra::ui {

template <class T>
std::optional<T> value_from_json(const QJsonValue& json);

// A rectangle is {"x", "y", "width", "height"} (missing keys are 0); lists
// are arrays.
QJsonValue value_to_json(const QVariant& markup_value);

// Rows as the row list holds them (one variant per field), from an array of
// objects keyed by the row's fields. Missing fields take those of `empty`,
// the values of a default row.
std::optional<QList<QVariantList>> rows_from_json(const QJsonValue& json, const QList<QByteArray>& fields,
                                                  const QVariantList& empty);
QJsonValue rows_to_json(const QList<QVariantList>& rows, const QList<QByteArray>& fields);

}  // namespace kelvra::ui

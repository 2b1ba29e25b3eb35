#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/QQmlParserStatus>
#include <QtQml/qqmlregistration.h>

namespace kelvra::ui {

// A follow-up to a change of one value (the markup binds `value`, usually to
// one member of the window). The value it holds when its component completes
// is the first one seen and fires nothing. A change queues one check on the
// event loop; the check emits `fired` only when the value differs from the
// last one seen, which it records first. So every change made before the
// loop turns gives at most one run, with the latest value, and a value that
// comes back to the one seen gives none. A handler that changes the value
// again queues a further check. UI thread only.
class Reaction : public QObject, public QQmlParserStatus {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  Q_PROPERTY(QVariant value READ value WRITE set_value NOTIFY value_changed)

 public:
  explicit Reaction(QObject* parent = nullptr) : QObject(parent) {}

  QVariant value() const { return value_; }
  void set_value(const QVariant& value);

  void classBegin() override {}
  void componentComplete() override;

 signals:
  void value_changed();
  void fired();

 private:
  void check();

  QVariant value_;
  QVariant seen_;
  bool complete_ = false;
  bool check_queued_ = false;
};

}  // namespace kelvra::ui

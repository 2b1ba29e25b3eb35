#pragma once

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace kelvra::ui {

// A single-shot timer for the markup, on a plain precise timer of the event
// loop. QML's own Timer runs on Qt's animation clock: each start and end
// registers a pause animation and posts several events to the UI thread,
// each a further turn of its loop, so a meter that starts one for every
// visible step paid that for each; this one only runs when it falls due.
// UI thread only.
class StepTimer : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(int interval READ interval WRITE set_interval NOTIFY interval_changed)
  Q_PROPERTY(bool running READ running NOTIFY running_changed)

 public:
  explicit StepTimer(QObject* parent = nullptr);

  int interval() const { return timer_.interval(); }
  // Negative counts as 0; a running timer starts over with the new one.
  void set_interval(int interval);
  bool running() const { return timer_.isActive(); }

  // Starts from now; a running timer starts over.
  Q_INVOKABLE void start();
  Q_INVOKABLE void restart() { start(); }
  Q_INVOKABLE void stop();

 signals:
  void interval_changed();
  void running_changed();
  void triggered();

 private:
  QTimer timer_;
};

}  // namespace kelvra::ui

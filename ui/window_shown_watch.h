#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QQuickWindow>
#include <functional>

namespace kelvra::ui {

// Whether a user can see any of the window: it is exposed, not minimised or
// hidden, and (on X11, where the server says so) not wholly covered by other
// windows. Qt itself stops drawing an unexposed window but keeps its timers
// and animations running, and on X11 it never learns that a window is
// covered; what animates only for show reads this to rest meanwhile.
// `report` gets every change, on the window's thread. Lives on that thread
// and must go before the window.
class WindowShownWatch final : public QObject, public QAbstractNativeEventFilter {
 public:
  WindowShownWatch(QQuickWindow& window, std::function<void(bool shown)> report);
  ~WindowShownWatch() override;

  bool shown() const { return shown_; }

  bool eventFilter(QObject* watched, QEvent* event) override;
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override;

 private:
  void update();
  void watch_covering();

  QQuickWindow& window_;
  std::function<void(bool)> report_;
  bool shown_ = true;
  bool covered_ = false;
  bool covering_watched_ = false;
  bool exposed_once_ = false;
};

}  // namespace kelvra::ui

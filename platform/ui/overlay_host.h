#pragma once
// Overlays above the pages of a view: transient messages at the bottom (snack bars) and modal
// message dialogs. Snack bars hide after their duration, timed by the scheduler.
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/async/scheduler.h"

class QLabel;

namespace grv::ui {

class OverlayHost : public QWidget {
 public:
  // Covers `content` (placed inside this widget) and draws overlays above it.
  explicit OverlayHost(QWidget* content, Scheduler& scheduler, QWidget* parent = nullptr);

  // Shows a message at the bottom; a new one replaces the one on screen.
  void showSnackbar(const QString& text, Duration duration = std::chrono::seconds(4));
  // The text on screen, empty when none.
  QString snackbarText() const;

  // A modal dialog with a title, a text and buttons (label, semantics id); answers the index of
  // the chosen button, -1 when closed otherwise.
  int showDialog(const QString& title, const QString& text,
                 const std::vector<std::pair<QString, QString>>& buttons);

  QWidget* content() const { return content_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void placeSnackbar();
  QWidget* content_;
  Scheduler& scheduler_;
  QPointer<QLabel> snackbar_;
  TimerHandle snackbarTimer_;
};

}  // namespace grv::ui

#pragma once
// Overlays above the pages of a view: transient messages at the bottom (snack bars), modal
// panels (dialogs and bottom sheets) on a dimmed scrim, and blocking message dialogs. Snack bars
// hide after their duration, timed by the scheduler. Modal panels never block the caller: they
// stay until closed, and the one on top takes every click.
#include <QColor>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/async/scheduler.h"

class QLabel;
class QFrame;

namespace grv::ui {

struct SnackbarLook {
  std::optional<QColor> background;  // none: the theme's snack bar colour
  std::optional<QColor> foreground;
  double radius = 6;
  int maxLines = 0;  // of the message text; 0: as many as it needs
};

struct ModalOptions {
  bool dismissible = true;   // a click on the scrim closes the panel (its onDismissed runs)
  bool bottomSheet = false;  // at the bottom edge, full width up to maxWidth, else centred
  int maxWidth = 520;
  bool fullScreen = false;   // the whole host, no margin (a full-screen picture)
  QString semanticsId;       // of the scrim: "<id>.scrim"
};

class OverlayHost : public QWidget {
 public:
  // Covers `content` (placed inside this widget) and draws overlays above it.
  explicit OverlayHost(QWidget* content, Scheduler& scheduler, QWidget* parent = nullptr);

  // The nearest host at or above `widget`, or nullptr. A panel opened by openModal counts as
  // being inside its host.
  static OverlayHost* of(const QWidget* widget);

  // Shows a message at the bottom; a new one replaces the one on screen.
  void showSnackbar(const QString& text, Duration duration = std::chrono::seconds(4), SnackbarLook look = {});
  // The same with one text button at the far end ("overlay.snackbar.action"): pressing it hides
  // the message, then runs `onAction`. The text takes the width the button leaves.
  void showSnackbarWithAction(const QString& text, const QString& actionLabel, std::function<void()> onAction,
                              Duration duration = std::chrono::seconds(4), SnackbarLook look = {});
  // Shows `body` (owned from now on) as the message; `text` is what snackbarText() answers.
  void showSnackbarWidget(QWidget* body, const QString& text, Duration duration, SnackbarLook look = {});
  // Hides the message on screen.
  void hideSnackbar();
  // The text on screen, empty when none.
  QString snackbarText() const;
  QWidget* snackbarWidget() const;

  // Opens `panel` (owned from now on) above everything on a dimmed scrim and returns at once.
  // `onDismissed` runs when a click on the scrim closed it (dismissible panels only).
  void openModal(QWidget* panel, ModalOptions options = {}, std::function<void()> onDismissed = {});
  // Closes the panel when it is open (it is deleted later); answers whether it was open.
  bool closeModal(QWidget* panel);
  bool isTopModal(const QWidget* panel) const;
  QWidget* topModal() const;
  int modalCount() const { return static_cast<int>(modals_.size()); }

  // A modal dialog with a title, a text and buttons (label, semantics id); answers the index of
  // the chosen button, -1 when closed otherwise. Blocks in a nested event loop.
  int showDialog(const QString& title, const QString& text,
                 const std::vector<std::pair<QString, QString>>& buttons);

  QWidget* content() const { return content_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Modal {
    QPointer<QWidget> scrim;
    QPointer<QWidget> panel;
    ModalOptions options;
    std::function<void()> onDismissed;
  };
  void placeSnackbar();
  void placeModal(const Modal& modal);
  QWidget* content_;
  Scheduler& scheduler_;
  QPointer<QFrame> snackbar_;
  QString snackbarText_;
  TimerHandle snackbarTimer_;
  std::vector<Modal> modals_;
};

}  // namespace grv::ui

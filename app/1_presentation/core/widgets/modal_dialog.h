#pragma once
// Dialogs and sheets of the screens, shown on the overlay host of their context without blocking:
// a coroutine awaits the answer. A dialog closes only while it is the top panel of its host.
#include <QColor>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/async/task.h"

class QWidget;
class QPushButton;
class QVBoxLayout;

namespace grv {

struct DialogAction {
  enum class Style { text, filled, outlined, danger };
  QString id;     // semantics id
  QString label;  // translated
  Style style = Style::text;
  int answer = 0;
};

struct DialogSpec {
  QString id;                 // semantics id of the panel
  QString title;              // translated
  QString text;               // translated; may be empty
  QString icon;               // a symbol drawn before the title (emoji or glyph); may be empty
  QColor iconColor;
  bool dismissible = true;    // a click outside answers `dismissAnswer`
  int dismissAnswer = -1;
  std::vector<DialogAction> actions;
  // Called once with the panel's body layout after the text, for extra content (fields).
  std::function<void(QWidget* panel, QVBoxLayout* body)> content;
};

// Opens the dialog on the context's overlay host and waits for the answer: the chosen action's
// answer, `dismissAnswer` for a click outside, -1 when the context has no host or the host closes.
Task<int> showChoiceDialog(QWidget* context, DialogSpec spec);

// Lower level, for dialogs that keep state while open (a code field that verifies): opens the
// panel and answers the controller with which the caller closes it.
struct OpenDialog {
  QWidget* panel = nullptr;                 // null when the context has no host
  std::function<bool(int answer)> close;    // closes while on top; false otherwise
  std::function<QPushButton*(const QString& id)> button;
  // The button `id` without its own answer: its clicks no longer close the dialog, and the caller
  // connects what it does instead. Only the click is let go: the connections Qt keeps on the button
  // (the style sheet's record of it among them) stay, so a later theme change never reaches a
  // button that is gone.
  QPushButton* takeOverButton(const QString& id) const;
  Task<int> answer() const;
  std::shared_ptr<void> state;
};
OpenDialog openDialog(QWidget* context, DialogSpec spec);

}  // namespace grv

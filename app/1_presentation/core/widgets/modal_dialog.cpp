#include "app/1_presentation/core/widgets/modal_dialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/async/completer.h"
#include "platform/ui/overlay_host.h"
#include "platform/ui/semantics.h"
#include "platform/ui/theme.h"

namespace grv {

namespace {
struct DialogState {
  Completer<int> done;
  QPointer<QWidget> panel;
  QPointer<ui::OverlayHost> host;
};
}  // namespace

Task<int> OpenDialog::answer() const {
  if (!state) co_return -1;
  auto s = std::static_pointer_cast<DialogState>(state);
  co_return co_await s->done.future();
}

OpenDialog openDialog(QWidget* context, DialogSpec spec) {
  OpenDialog open;
  auto state = std::make_shared<DialogState>();
  open.state = state;
  auto* host = ui::OverlayHost::of(context);
  if (!host) {
    state->done.complete(-1);
    open.close = [](int) { return false; };
    open.button = [](const QString&) -> QPushButton* { return nullptr; };
    return open;
  }
  auto* panel = new QFrame;
  panel->setProperty("role", "card");
  ui::setSemanticsLabel(panel, spec.id, spec.title, false);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(24, 20, 24, 16);
  layout->setSpacing(12);
  auto* titleRow = new QHBoxLayout;
  if (!spec.icon.isEmpty()) {
    auto* icon = new QLabel(spec.icon, panel);
    icon->setFont(ui::scaledFont(icon->font(), 1.6));
    if (spec.iconColor.isValid()) icon->setStyleSheet("color: " + spec.iconColor.name() + ";");
    titleRow->addWidget(icon);
  }
  auto* title = new QLabel(spec.title, panel);
  title->setProperty("textRole", "titleLarge");
  title->setWordWrap(true);
  ui::setSemanticsLabel(title, spec.id + ".title", spec.title, false);
  titleRow->addWidget(title, 1);
  layout->addLayout(titleRow);
  if (!spec.text.isEmpty()) {
    auto* text = new QLabel(spec.text, panel);
    text->setWordWrap(true);
    ui::setSemanticsLabel(text, spec.id + ".text", spec.text, false);
    layout->addWidget(text);
  }
  if (spec.content) spec.content(panel, layout);
  auto* actions = new QHBoxLayout;
  actions->addStretch(1);
  std::map<QString, QPushButton*> buttons;
  QPointer<ui::OverlayHost> hostRef = host;
  QPointer<QWidget> panelRef = panel;
  state->host = host;
  state->panel = panel;
  auto close = [state](int answer) {
    if (!state->host || !state->panel || !state->host->isTopModal(state->panel)) return false;
    state->host->closeModal(state->panel);
    state->done.complete(answer);
    return true;
  };
  for (const auto& action : spec.actions) {
    auto* button = new QPushButton(action.label, panel);
    switch (action.style) {
      case DialogAction::Style::text: button->setProperty("variant", "text"); break;
      case DialogAction::Style::outlined: button->setProperty("variant", "outlined"); break;
      case DialogAction::Style::filled: break;
      case DialogAction::Style::danger:
        button->setStyleSheet("QPushButton { background-color: #c62828; color: white; border-radius: 18px; padding: 8px 18px; }");
        break;
    }
    ui::setSemanticsLabel(button, action.id, action.label);
    const int answer = action.answer;
    QObject::connect(button, &QPushButton::clicked, panel, [close, answer] { close(answer); });
    actions->addWidget(button);
    buttons[action.id] = button;
  }
  layout->addLayout(actions);
  // A panel that goes away without an answer (its host closed) answers the dismissal.
  QObject::connect(panel, &QObject::destroyed, [state, dismiss = spec.dismissAnswer] { state->done.complete(dismiss); });
  ui::ModalOptions options;
  options.dismissible = spec.dismissible;
  options.semanticsId = spec.id;
  options.maxWidth = 460;
  host->openModal(panel, options, [state, dismiss = spec.dismissAnswer] { state->done.complete(dismiss); });
  open.panel = panel;
  open.close = close;
  open.button = [buttons](const QString& id) -> QPushButton* {
    auto it = buttons.find(id);
    return it == buttons.end() ? nullptr : it->second;
  };
  return open;
}

QPushButton* OpenDialog::takeOverButton(const QString& id) const {
  QPushButton* found = button ? button(id) : nullptr;
  if (found) QObject::disconnect(found, &QPushButton::clicked, nullptr, nullptr);
  return found;
}

Task<int> showChoiceDialog(QWidget* context, DialogSpec spec) {
  OpenDialog open = openDialog(context, std::move(spec));
  co_return co_await open.answer();
}

}  // namespace grv

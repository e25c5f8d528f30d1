#include "platform/ui/overlay_host.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/semantics.h"
#include "platform/ui/theme.h"

namespace grv::ui {

namespace {
// The dimmed layer under a modal panel; it takes every click that misses the panel.
class ModalScrim : public QWidget {
 public:
  explicit ModalScrim(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_NoSystemBackground); }
  std::function<void()> onOutsideClick;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(0, 0, 0, 115));
  }
  void mousePressEvent(QMouseEvent* event) override {
    event->accept();
    if (onOutsideClick) onOutsideClick();
  }
};
}  // namespace

OverlayHost::OverlayHost(QWidget* content, Scheduler& scheduler, QWidget* parent)
    : QWidget(parent), content_(content), scheduler_(scheduler) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (content_) layout->addWidget(content_);
}

OverlayHost* OverlayHost::of(const QWidget* widget) {
  for (const QWidget* w = widget; w; w = w->parentWidget()) {
    if (auto* host = dynamic_cast<OverlayHost*>(const_cast<QWidget*>(w))) return host;
  }
  return nullptr;
}

namespace {
QLabel* makeSnackbarLabel(const QString& text, int maxLines) {
  auto* label = new QLabel(text);
  label->setWordWrap(true);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  label->setProperty("snackbarLabel", true);
  if (maxLines > 0) label->setMaximumHeight(label->fontMetrics().lineSpacing() * maxLines);
  return label;
}
}  // namespace

void OverlayHost::showSnackbar(const QString& text, Duration duration, SnackbarLook look) {
  showSnackbarWidget(makeSnackbarLabel(text, look.maxLines), text, duration, look);
}

void OverlayHost::showSnackbarWithAction(const QString& text, const QString& actionLabel,
                                         std::function<void()> onAction, Duration duration, SnackbarLook look) {
  auto* body = new QWidget;
  auto* row = new QHBoxLayout(body);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(makeSnackbarLabel(text, look.maxLines), 1);
  auto* button = new QPushButton(actionLabel, body);
  button->setFlat(true);
  button->setCursor(Qt::PointingHandCursor);
  setSemanticsId(button, "overlay.snackbar.action", true);
  if (look.foreground) button->setStyleSheet("QPushButton { color: " + cssColor(*look.foreground) + "; }");
  row->addWidget(button, 0, Qt::AlignRight | Qt::AlignVCenter);
  QObject::connect(button, &QPushButton::clicked, this, [this, onAction = std::move(onAction)] {
    auto run = onAction;  // the snack bar (and this slot) may go away while the action runs
    hideSnackbar();
    if (run) run();
  });
  showSnackbarWidget(body, text, duration, look);
}

void OverlayHost::showSnackbarWidget(QWidget* body, const QString& text, Duration duration, SnackbarLook look) {
  snackbarTimer_.cancel();
  if (snackbar_) snackbar_->deleteLater();
  snackbar_ = new QFrame(this);
  snackbar_->setProperty("role", "snackbar");
  snackbar_->setAttribute(Qt::WA_StyledBackground, true);
  setSemanticsId(snackbar_, "overlay.snackbar", false);
  snackbar_->setAccessibleName(text);
  QString css;
  if (look.background) css += "background-color: " + cssColor(*look.background) + ";";
  css += QString("border-radius: %1px;").arg(look.radius);
  snackbar_->setStyleSheet("QFrame[role=\"snackbar\"] {" + css + "}" +
                           (look.foreground ? "QLabel { color: " + cssColor(*look.foreground) + "; background: transparent; }"
                                            : QString("QLabel { background: transparent; }")));
  auto* layout = new QVBoxLayout(snackbar_);
  layout->setContentsMargins(16, 12, 16, 12);
  body->setParent(snackbar_);
  layout->addWidget(body);
  snackbarText_ = text;
  snackbar_->show();
  snackbar_->raise();
  placeSnackbar();
  QPointer<QFrame> bar = snackbar_;
  snackbarTimer_ = scheduler_.after(duration, [bar] {
    if (bar) bar->hide();
  });
}

void OverlayHost::hideSnackbar() {
  snackbarTimer_.cancel();
  if (snackbar_) snackbar_->hide();
}

QString OverlayHost::snackbarText() const {
  return snackbar_ && !snackbar_->isHidden() ? snackbarText_ : QString();
}

QWidget* OverlayHost::snackbarWidget() const { return snackbar_ && !snackbar_->isHidden() ? snackbar_.data() : nullptr; }

void OverlayHost::openModal(QWidget* panel, ModalOptions options, std::function<void()> onDismissed) {
  auto* scrim = new ModalScrim(this);
  if (!options.semanticsId.isEmpty()) setSemanticsId(scrim, options.semanticsId + ".scrim", false);
  panel->setParent(scrim);
  panel->setAttribute(Qt::WA_StyledBackground, true);
  if (panel->property("role").isNull()) panel->setProperty("role", "card");
  panel->installEventFilter(this);
  Modal modal{scrim, panel, options, std::move(onDismissed)};
  QPointer<QWidget> target = panel;
  scrim->onOutsideClick = [this, target] {
    if (!target || !isTopModal(target)) return;
    for (auto& m : modals_) {
      if (m.panel == target && m.options.dismissible) {
        auto callback = m.onDismissed;
        closeModal(target);
        if (callback) callback();
        return;
      }
    }
  };
  modals_.push_back(modal);
  scrim->setGeometry(rect());
  scrim->show();
  panel->show();
  scrim->raise();
  placeModal(modals_.back());
  if (snackbar_) snackbar_->raise();
}

bool OverlayHost::closeModal(QWidget* panel) {
  for (auto it = modals_.begin(); it != modals_.end(); ++it) {
    if (it->panel != panel) continue;
    QPointer<QWidget> scrim = it->scrim;
    modals_.erase(it);
    if (panel) {
      panel->removeEventFilter(this);
      panel->hide();
    }
    if (scrim) {
      scrim->hide();
      scrim->deleteLater();
    }
    return true;
  }
  return false;
}

bool OverlayHost::isTopModal(const QWidget* panel) const {
  return !modals_.empty() && panel && modals_.back().panel == panel;
}

QWidget* OverlayHost::topModal() const { return modals_.empty() ? nullptr : modals_.back().panel.data(); }

bool OverlayHost::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize) {
    for (const auto& m : modals_) {
      if (m.panel == watched && event->type() == QEvent::LayoutRequest) placeModal(m);
    }
  }
  return QWidget::eventFilter(watched, event);
}

int OverlayHost::showDialog(const QString& title, const QString& text,
                            const std::vector<std::pair<QString, QString>>& buttons) {
  QDialog dialog(this);
  dialog.setWindowTitle(title);
  auto* layout = new QVBoxLayout(&dialog);
  auto* label = new QLabel(text, &dialog);
  label->setWordWrap(true);
  layout->addWidget(label);
  auto* box = new QDialogButtonBox(&dialog);
  int chosen = -1;
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    auto* button = box->addButton(buttons[i].first, QDialogButtonBox::AcceptRole);
    setSemanticsId(button, buttons[i].second, true);
    QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, &chosen, i] {
      chosen = static_cast<int>(i);
      dialog.accept();
    });
  }
  layout->addWidget(box);
  dialog.exec();
  return chosen;
}

void OverlayHost::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  for (const auto& m : modals_) {
    if (m.scrim) m.scrim->setGeometry(rect());
    placeModal(m);
  }
  placeSnackbar();
}

void OverlayHost::placeModal(const Modal& modal) {
  if (!modal.panel || !modal.scrim) return;
  QWidget* panel = modal.panel;
  if (modal.options.fullScreen) {
    panel->setGeometry(rect());
    return;
  }
  const int margin = 16;
  const int width = std::max(160, std::min(modal.options.maxWidth, this->width() - 2 * margin));
  const int maxHeight = std::max(120, height() - 2 * margin);
  int h = panel->hasHeightForWidth() ? panel->heightForWidth(width) : panel->sizeHint().height();
  h = std::clamp(h, std::min(panel->minimumSizeHint().height(), maxHeight), maxHeight);
  if (modal.options.bottomSheet) {
    panel->setGeometry((this->width() - width) / 2, height() - h, width, h);
  } else {
    panel->setGeometry((this->width() - width) / 2, (height() - h) / 2, width, h);
  }
}

void OverlayHost::placeSnackbar() {
  if (!snackbar_) return;
  const int margin = 16;
  const int available = std::min(width() - 2 * margin, 560);
  snackbar_->setFixedWidth(std::max(available, 120));
  snackbar_->adjustSize();
  snackbar_->move((this->width() - snackbar_->width()) / 2, height() - snackbar_->height() - margin);
}

}  // namespace grv::ui

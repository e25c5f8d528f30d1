#include "platform/ui/overlay_host.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/ui/semantics.h"

namespace grv::ui {

OverlayHost::OverlayHost(QWidget* content, Scheduler& scheduler, QWidget* parent)
    : QWidget(parent), content_(content), scheduler_(scheduler) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (content_) layout->addWidget(content_);
}

void OverlayHost::showSnackbar(const QString& text, Duration duration) {
  snackbarTimer_.cancel();
  if (!snackbar_) {
    snackbar_ = new QLabel(this);
    snackbar_->setProperty("role", "snackbar");
    snackbar_->setWordWrap(true);
    setSemanticsId(snackbar_, "overlay.snackbar", false);
  }
  snackbar_->setText(text);
  snackbar_->show();
  snackbar_->raise();
  placeSnackbar();
  QPointer<QLabel> label = snackbar_;
  snackbarTimer_ = scheduler_.after(duration, [label] {
    if (label) label->hide();
  });
}

QString OverlayHost::snackbarText() const {
  return snackbar_ && !snackbar_->isHidden() ? snackbar_->text() : QString();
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
  placeSnackbar();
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

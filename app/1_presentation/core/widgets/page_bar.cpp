#include "app/1_presentation/core/widgets/page_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "platform/i18n/translations.h"
#include "platform/ui/semantics.h"
#include "platform/ui/theme.h"

namespace grv {

QWidget* makePageBar(QWidget* parent, const PageBarSpec& spec) {
  auto* bar = new QWidget(parent);
  if (!spec.transparent) {
    bar->setProperty("role", "appBar");
    bar->setAttribute(Qt::WA_StyledBackground, true);
  }
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(8, 6, 16, 6);
  if (spec.onBack) {
    auto* back = new QToolButton(bar);
    back->setText(spec.closeIcon ? QString::fromUtf8("\xE2\x9C\x95") : QString::fromUtf8("\xE2\x86\x90"));
    back->setFont(ui::scaledFont(back->font(), 1.5));
    back->setAutoRaise(true);
    back->setCursor(Qt::PointingHandCursor);
    back->setStyleSheet(spec.lightIcon ? "QToolButton { color: white; background: transparent; border: none; }"
                                       : "QToolButton { background: transparent; border: none; }");
    const QString label = qtr(spec.closeIcon ? "close" : "back");
    ui::setSemanticsLabel(back, spec.id + ".back", label);
    back->setToolTip(label);
    QObject::connect(back, &QToolButton::clicked, bar, spec.onBack);
    row->addWidget(back);
  }
  if (!spec.title.isEmpty()) {
    auto* title = new QLabel(spec.title, bar);
    title->setProperty("textRole", "titleLarge");
    ui::setSemanticsLabel(title, spec.id + ".title", spec.title, false);
    row->addWidget(title);
  }
  row->addStretch(1);
  return bar;
}

}  // namespace grv

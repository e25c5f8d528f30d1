#include "app/1_presentation/widgets/not_found_screen.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/1_presentation/core/widgets/page_bar.h"
#include "app/1_presentation/routes/router_provider.h"
#include "platform/i18n/translations.h"
#include "platform/router/router.h"
#include "platform/ui/semantics.h"

namespace grv {

NotFoundScreen::NotFoundScreen(QString message, Router* router, QWidget* parent) : QWidget(parent) {
  if (!router) router = &appRouter();
  setObjectName("not-found");
  auto close = [router] { router->pop(); };
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  PageBarSpec bar;
  bar.id = "not-found";
  bar.title = qtr("tERROR");
  if (router->depth() > 1) bar.onBack = close;
  layout->addWidget(makePageBar(this, bar));
  layout->addStretch(1);
  auto* icon = new QLabel(QString::fromUtf8("🔍"), this);
  QFont iconFont = icon->font();
  iconFont.setPixelSize(64);
  icon->setFont(iconFont);
  icon->setAlignment(Qt::AlignCenter);
  layout->addWidget(icon);
  layout->addSpacing(16);
  auto* text = new QLabel(message, this);
  text->setTextFormat(Qt::PlainText);
  text->setWordWrap(true);
  text->setAlignment(Qt::AlignCenter);
  text->setProperty("textRole", "bodyLarge");
  ui::setSemanticsLabel(text, "not-found.message", message, false);
  layout->addWidget(text);
  layout->addSpacing(24);
  auto* back = new QPushButton(QString::fromUtf8("← ") + qtr("tBACK"), this);
  ui::setSemanticsLabel(back, "not-found.back", qtr("tBACK"));
  back->setCursor(Qt::PointingHandCursor);
  connect(back, &QPushButton::clicked, this, close);
  layout->addWidget(back, 0, Qt::AlignHCenter);
  layout->addStretch(2);
}

}  // namespace grv

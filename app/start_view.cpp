#include "app/start_view.h"

#include <QFont>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

namespace grv {

QWidget* buildStartView(Engine* /*engine*/, QWidget* parent) {
  auto* page = new QWidget(parent);
  page->setObjectName("start_view");
  auto* layout = new QVBoxLayout(page);
  auto* title = new QLabel(QStringLiteral("Grovanthel"), page);
  title->setObjectName("start_view_title");
  title->setAccessibleName(QStringLiteral("Grovanthel"));
  title->setAlignment(Qt::AlignCenter);
  QFont font = title->font();
  font.setPointSize(32);
  font.setBold(true);
  title->setFont(font);
  layout->addStretch();
  layout->addWidget(title);
  layout->addStretch();
  return page;
}

}  // namespace grv

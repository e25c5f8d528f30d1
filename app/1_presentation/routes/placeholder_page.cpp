#include "app/1_presentation/routes/placeholder_page.h"

#include <QLabel>
#include <QVBoxLayout>

#include "platform/ui/semantics.h"

namespace grv {

QWidget* makePlaceholderPage(const QString& screenName, const QString& argsText) {
  auto* page = new QWidget();
  page->setProperty("screenName", screenName);
  page->setProperty("routeArgs", argsText);
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(32, 32, 32, 32);
  auto* title = new QLabel(screenName, page);
  title->setProperty("textRole", "headlineLarge");
  ui::setSemanticsId(title, "page.title", false);
  layout->addWidget(title);
  layout->addStretch(1);
  return page;
}

}  // namespace grv

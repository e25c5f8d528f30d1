#include "app/1_presentation/garden/screens/garden_vision_page.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <array>

#include "app/1_presentation/core/navigation/router_of.h"
#include "app/1_presentation/core/widgets/page_bar.h"
#include "platform/i18n/translations.h"
#include "platform/router/router.h"
#include "platform/ui/semantics.h"
#include "platform/ui/theme.h"

namespace grv {

namespace {

struct VisionStep {
  const char* id;
  const char* icon;
  const char* key;
};

constexpr std::array kVisionSteps{
    VisionStep{"garden.vision.goals", "\xF0\x9F\x9A\xA9", "tDEFINE_GARDEN_GOALS"},  // a flag
    VisionStep{"garden.vision.areas", "\xE2\x96\xA6", "tPLAN_GARDEN_AREAS"},        // a grid
    VisionStep{"garden.vision.plants", "\xF0\x9F\x8C\xBC", "tSELECT_PLANTS"},       // a flower
};

QLabel* visionText(const QString& id, const QString& text, const char* role, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setWordWrap(true);
  label->setProperty("textRole", role);
  ui::setSemanticsLabel(label, id, text, false);
  return label;
}

}  // namespace

GardenVisionPage::GardenVisionPage(Router* router, QWidget* parent) : QWidget(parent) {
  setObjectName("garden.vision");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  PageBarSpec bar;
  bar.id = "garden.vision";
  bar.title = qtr("tGARDEN_VISION_TITLE");
  bar.onBack = [this, router] {
    Router& shown = router ? *router : routerOf(this);
    shown.pop();
  };
  layout->addWidget(makePageBar(this, bar));

  auto* scroll = new QScrollArea(this);
  scroll->setWidgetResizable(true);
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setStyleSheet("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }");
  auto* body = new QWidget;
  auto* column = new QVBoxLayout(body);
  column->setContentsMargins(16, 16, 16, 16);
  column->setSpacing(16);
  column->addWidget(visionText("garden.vision.headline", qtr("tGARDEN_VISION_HEADLINE"), "headlineSmall", body));
  column->addWidget(visionText("garden.vision.description", qtr("tGARDEN_VISION_DESCRIPTION"), "bodyLarge", body));
  auto* steps = new QVBoxLayout;
  steps->setSpacing(12);
  for (const VisionStep& step : kVisionSteps) {
    const QString label = qtr(step.key);
    auto* button = new QPushButton(QString::fromUtf8(step.icon) + "  " + label, body);
    ui::setSemanticsLabel(button, step.id, label);
    button->setMinimumHeight(44);
    steps->addWidget(button);
  }
  column->addLayout(steps);
  auto* hint = visionText("garden.vision.hint", qtr("tGARDEN_VISION_HINT"), "bodySmall", body);
  hint->setStyleSheet("color: " + ui::cssColor(ui::currentTheme().colors.onSurfaceVariant) + ";");
  column->addWidget(hint);
  column->addStretch(1);
  scroll->setWidget(body);
  layout->addWidget(scroll, 1);
}

}  // namespace grv

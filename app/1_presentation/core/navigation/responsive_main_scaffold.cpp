#include "app/1_presentation/core/navigation/responsive_main_scaffold.h"

#include <QBoxLayout>
#include <QFrame>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <algorithm>

#include "app/1_presentation/core/navigation/nav_item_button.h"
#include "app/1_presentation/core/navigation/rail_mode_controller.h"
#include "app/core/demo_mode.h"
#include "platform/i18n/translations.h"
#include "platform/router/router.h"
#include "platform/ui/semantics.h"
#include "platform/ui/theme.h"

namespace grv {

namespace {

constexpr int kRailExtendedWidth = 220;
constexpr int kRailCollapsedWidth = 88;
constexpr double kWideScreenWidth = 820;

// Takes a part of the frame away. Later, not at once: the click that asked for the change may
// still be running inside it (the rail's toggle).
void discardFramePart(QWidget*& part) {
  if (!part) return;
  part->hide();
  if (auto* owner = part->parentWidget(); owner && owner->layout()) owner->layout()->removeWidget(part);
  part->setParent(nullptr);
  part->deleteLater();
  part = nullptr;
}

// A group of rail items, one per destination, stretched to the rail's width.
QWidget* makeFrameRailGroup(const std::vector<MainDestination>& destinations, std::optional<int> selected,
                            bool extended, const QString& group, QWidget* parent) {
  const auto& style = ui::currentTheme().navigationRail;
  auto* box = new QWidget(parent);
  auto* column = new QVBoxLayout(box);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  for (std::size_t i = 0; i < destinations.size(); ++i) {
    const bool isSelected = selected && *selected == static_cast<int>(i);
    auto* item = new NavItemButton(destinations[i], isSelected,
                                  extended ? NavItemButton::Shape::railExtended : NavItemButton::Shape::railCollapsed,
                                  isSelected ? style.selected : style.unselected, style.indicator, box);
    item->setProperty("navGroup", group);
    item->setProperty("navIndex", static_cast<int>(i));
    column->addWidget(item);
  }
  return box;
}

}  // namespace

bool isWideScreenWidth(double width) { return width >= kWideScreenWidth; }

bool isWideScreen(const QWidget* context) { return context && isWideScreenWidth(context->window()->width()); }

QWidget* makeAppBarHomeLeading(QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setText(navGlyph(NavSymbol::home, false));
  button->setFont(ui::scaledFont(button->font(), 1.5));
  button->setAutoRaise(true);
  button->setCursor(Qt::PointingHandCursor);
  button->setStyleSheet(QStringLiteral("QToolButton { color: %1; background: transparent; border: none; }")
                            .arg(ui::cssColor(ui::currentTheme().appBar.icon)));
  const QString label = qtr("tSTART");
  ui::setSemanticsLabel(button, QStringLiteral("appbar.home"), label);
  button->setToolTip(label);
  QObject::connect(button, &QToolButton::clicked, button, [button] { mainDestinations()[0].onTap(button); });
  return button;
}

ResponsiveMainScaffold::ResponsiveMainScaffold(MainScaffoldOptions options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
  if (options_.backgroundColor) {
    setAttribute(Qt::WA_StyledBackground, true);
    setStyleSheet(QStringLiteral("ResponsiveMainScaffold { background: %1; }").arg(ui::cssColor(*options_.backgroundColor)));
  }
  column_ = new QVBoxLayout(this);
  column_->setContentsMargins(0, 0, 0, 0);
  column_->setSpacing(0);
  top_ = new QWidget(this);
  // The leading button sits on the app bar's colour.
  top_->setProperty("role", "appBar");
  top_->setAttribute(Qt::WA_StyledBackground, true);
  topRow_ = new QHBoxLayout(top_);
  topRow_->setContentsMargins(0, 0, 0, 0);
  topRow_->setSpacing(0);
  if (options_.appBar) {
    options_.appBar->setParent(top_);
    topRow_->addWidget(options_.appBar, 1);
  } else {
    top_->hide();
  }
  if (!options_.extendBodyBehindAppBar) column_->addWidget(top_);
  middle_ = new QHBoxLayout();
  middle_->setContentsMargins(0, 0, 0, 0);
  middle_->setSpacing(0);
  if (!options_.body) options_.body = new QWidget();
  options_.body->setParent(this);
  middle_->addWidget(options_.body, 1);
  column_->addLayout(middle_, 1);
  if (options_.sectionBottomBar) {
    options_.sectionBottomBar->setParent(this);
    column_->addWidget(options_.sectionBottomBar);
    options_.sectionBottomBar->hide();
  }
  if (options_.floatingActionButton) options_.floatingActionButton->setParent(this);
  railMode_ = RailModeController::notifier().addListener([this](const bool&) {
    if (shown_.railShown) refresh();
  });
  build(wanted());
}

ResponsiveMainScaffold::~ResponsiveMainScaffold() = default;

QWidget* ResponsiveMainScaffold::bottomBar() const {
  if (mainBar_) return mainBar_;
  if (options_.sectionBottomBar && !options_.sectionBottomBar->isHidden()) return options_.sectionBottomBar;
  return nullptr;
}

ResponsiveMainScaffold::Shown ResponsiveMainScaffold::wanted() const {
  Shown next;
  next.built = true;
  next.formFactor = ui::formFactorForWidth(window()->width());
  next.demo = DemoMode::active();
  next.railShown = next.formFactor != ui::FormFactor::mobile && !next.demo;
  if (next.railShown) {
    next.extended = next.formFactor != ui::FormFactor::tablet && RailModeController::notifier().value();
    next.toggle = next.formFactor == ui::FormFactor::desktop || next.formFactor == ui::FormFactor::large;
  }
  const QWidget* bar = options_.appBar;
  const bool leadingOfItsOwn = bar && (bar->property("hasLeading").toBool() ||
                                       (bar->property("impliesLeading").isValid() && !bar->property("impliesLeading").toBool()));
  if (bar && !leadingOfItsOwn) {
    Router* router = hostRouterOf(this);
    const bool canPop = router && router->depth() > 1;
    if (canPop) {
      next.leading = Leading::back;
    } else if (options_.mainIndex != 0 && !next.demo) {
      next.leading = Leading::home;
    }
  }
  return next;
}

void ResponsiveMainScaffold::refresh() {
  const Shown next = wanted();
  if (next == shown_) return;
  build(next);
}

void ResponsiveMainScaffold::build(const Shown& next) {
  // The app bar's leading button.
  if (next.leading != shown_.leading || !shown_.built) {
    if (leading_) topRow_->removeWidget(leading_);
    discardFramePart(leading_);
    if (next.leading == Leading::home) {
      leading_ = makeAppBarHomeLeading(top_);
    } else if (next.leading == Leading::back) {
      auto* back = new QToolButton(top_);
      back->setText(QString::fromUtf8("\xE2\x86\x90"));
      back->setFont(ui::scaledFont(back->font(), 1.5));
      back->setAutoRaise(true);
      back->setStyleSheet(QStringLiteral("QToolButton { color: %1; background: transparent; border: none; }")
                              .arg(ui::cssColor(ui::currentTheme().appBar.icon)));
      const QString label = qtr("back");
      ui::setSemanticsLabel(back, QStringLiteral("appbar.back"), label);
      back->setToolTip(label);
      QObject::connect(back, &QToolButton::clicked, this, [this] {
        if (Router* router = hostRouterOf(this)) router->pop();
      });
      leading_ = back;
    }
    if (leading_) topRow_->insertWidget(0, leading_);
  }
  // The rail and its divider.
  if (rail_) middle_->removeWidget(rail_);
  if (divider_) middle_->removeWidget(divider_);
  discardFramePart(rail_);
  discardFramePart(divider_);
  if (next.railShown) {
    rail_ = makeRail(next.extended, next.toggle);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    line->setFixedWidth(1);
    line->setStyleSheet(QStringLiteral("color: %1;").arg(ui::cssColor(ui::currentTheme().colors.outlineVariant)));
    divider_ = line;
    middle_->insertWidget(0, divider_);
    middle_->insertWidget(0, rail_);
  }
  // The bottom bar.
  if (mainBar_) column_->removeWidget(mainBar_);
  discardFramePart(mainBar_);
  bool sectionBar = false;
  if (!options_.hideBottomNav && !next.demo) {
    if (next.formFactor == ui::FormFactor::mobile) {
      if (options_.sectionBottomBar) {
        sectionBar = true;
      } else {
        mainBar_ = makeMainBottomBar();
        column_->addWidget(mainBar_);
      }
    } else {
      sectionBar = options_.sectionBottomBar && options_.showBottomBarOnWide;
    }
  }
  if (options_.sectionBottomBar) options_.sectionBottomBar->setVisible(sectionBar);
  shown_ = next;
  placeOverlays();
}

QWidget* ResponsiveMainScaffold::makeRail(bool extended, bool toggle) {
  const auto& style = ui::currentTheme().navigationRail;
  auto* scroll = new QScrollArea(this);
  scroll->setObjectName(QStringLiteral("frame.rail"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);  // scrolled by the wheel when short
  scroll->setFixedWidth(extended ? kRailExtendedWidth : kRailCollapsedWidth);
  scroll->setProperty("railExtended", extended);
  auto* content = new QWidget();
  content->setObjectName(QStringLiteral("frame.railContent"));
  content->setAttribute(Qt::WA_StyledBackground, true);
  content->setStyleSheet(QStringLiteral("#frame\\.railContent { background: %1; }").arg(ui::cssColor(style.background)));
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  if (toggle) {
    auto* button = new QToolButton(content);
    button->setText(extended ? QStringLiteral("\u2039") : QStringLiteral("\u203A"));
    button->setFont(ui::scaledFont(button->font(), 1.6));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QToolButton { color: %1; background: transparent; border: none; }")
                              .arg(ui::cssColor(style.unselected)));
    const QString tip = qtr(extended ? "tCOLLAPSE" : "tEXPAND");
    ui::setSemanticsLabel(button, QStringLiteral("nav.rail-toggle"), tip);
    button->setToolTip(tip);
    QObject::connect(button, &QToolButton::clicked, button, [] { RailModeController::toggle(); });
    column->addWidget(button, 0, extended ? Qt::AlignRight : Qt::AlignHCenter);
  }
  column->addSpacing(4);
  const int mainSelected = options_.mainIndex;
  column->addWidget(makeFrameRailGroup(mainDestinations(), mainSelected, extended, QStringLiteral("main"), content));
  if (!options_.sectionDestinations.empty()) {
    column->addSpacing(8);
    auto* line = new QFrame(content);
    line->setObjectName(QStringLiteral("frame.railDivider"));
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(ui::cssColor(ui::withOpacity(style.unselected, 0.2))));
    auto* inset = new QHBoxLayout();
    inset->setContentsMargins(16, 0, 16, 0);
    inset->addWidget(line);
    column->addLayout(inset);
    column->addSpacing(8);
    column->addWidget(makeFrameRailGroup(options_.sectionDestinations, options_.sectionIndex, extended,
                                         QStringLiteral("section"), content));
  }
  column->addStretch(1);
  column->addSpacing(12);
  scroll->setWidget(content);
  return scroll;
}

QWidget* ResponsiveMainScaffold::makeMainBottomBar() {
  const auto& style = ui::currentTheme().bottomNavigationBar;
  auto* bar = new QWidget(this);
  bar->setObjectName(QStringLiteral("frame.bottomBar"));
  bar->setAttribute(Qt::WA_StyledBackground, true);
  bar->setStyleSheet(QStringLiteral("#frame\\.bottomBar { background: %1; }").arg(ui::cssColor(style.background)));
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(4, 4, 4, 4);
  row->setSpacing(0);
  const auto& destinations = mainDestinations();
  const int selected = std::clamp(options_.mainIndex, 0, static_cast<int>(destinations.size()) - 1);
  for (std::size_t i = 0; i < destinations.size(); ++i) {
    const bool isSelected = static_cast<int>(i) == selected;
    auto* item = new NavItemButton(destinations[i], isSelected, NavItemButton::Shape::bar,
                                  isSelected ? style.selected : style.unselected, std::nullopt, bar);
    item->setProperty("navGroup", QStringLiteral("bottom"));
    item->setProperty("navIndex", static_cast<int>(i));
    row->addWidget(item, 1);
  }
  return bar;
}

void ResponsiveMainScaffold::placeOverlays() {
  if (options_.extendBodyBehindAppBar && options_.appBar) {
    const QRect area = options_.body->geometry();
    top_->setGeometry(area.x(), 0, area.width(), top_->sizeHint().height());
    top_->raise();
  }
  if (auto* fab = options_.floatingActionButton) {
    fab->adjustSize();
    const QRect area = options_.body->geometry();
    fab->move(area.right() - fab->width() - 16, area.bottom() - fab->height() - 16);
    fab->raise();
    fab->show();
  }
}

void ResponsiveMainScaffold::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  refresh();
  placeOverlays();
}

void ResponsiveMainScaffold::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  refresh();
  placeOverlays();
}

}  // namespace grv

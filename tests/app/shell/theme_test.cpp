#include <QApplication>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "app/1_presentation/routes/router.h"
#include "app/core/typography/typography.h"
#include "app/root_view.h"
#include "app/1_presentation/core/app_theme.h"
#include "platform/di/service_locator.h"
#include "platform/ui/desktop_color_scheme.h"
#include "platform/ui/semantics.h"

namespace grv {
namespace {

using ui::TextRole;

TEST(AppThemes, LightTitlesShareOneStyleDarkTitlesDiffer) {
  const auto& light = AppThemes::lightTheme().text;
  const auto& dark = AppThemes::darkTheme().text;
  EXPECT_EQ(light[TextRole::titleLarge], light[TextRole::titleMedium]);
  EXPECT_EQ(light[TextRole::titleLarge].size, 16);
  EXPECT_EQ(light[TextRole::titleLarge].weight, 700);
  EXPECT_EQ(light[TextRole::titleLarge].family, "Merriweather");
  EXPECT_EQ(light[TextRole::titleLarge].color, QColor::fromRgba(0xFF20301F));
  EXPECT_EQ(dark[TextRole::titleLarge].size, 18);
  EXPECT_EQ(dark[TextRole::titleLarge].color, QColor::fromRgba(0xFFE6CB72));
  EXPECT_EQ(dark[TextRole::titleMedium].color, QColor::fromRgba(0xFFF5E49F));
  EXPECT_EQ(light[TextRole::bodySmall].fallbacks, (QStringList{"NotoSansSymbols2", "NotoColorEmoji"}));
}

TEST(AppThemes, DarkInputDecorationChangesOnlyColours) {
  const auto& l = AppThemes::lightTheme().inputDecoration;
  const auto& d = AppThemes::darkTheme().inputDecoration;
  EXPECT_EQ(d.radius, l.radius);
  EXPECT_EQ(d.borderWidth, l.borderWidth);
  EXPECT_EQ(d.filled, l.filled);
  EXPECT_EQ(d.dense, l.dense);
  EXPECT_EQ(d.label, l.label.withColor(QColor::fromRgba(0xFFD8BC5E)));
  EXPECT_EQ(d.floatingLabel, l.label.withColor(QColor::fromRgba(0xFFD8BC5E)));
  EXPECT_EQ(d.hint.color, QColor::fromRgba(0xFFE6CB72));
  EXPECT_EQ(d.enabledBorder, QColor::fromRgba(0xFFD8BC5E));
}

TEST(AppThemes, AccentsAndMonoFont) {
  const auto* light = AppThemes::lightTheme().extension<AppAccents>();
  const auto* dark = AppThemes::darkTheme().extension<AppAccents>();
  ASSERT_TRUE(light && dark);
  EXPECT_EQ(light->accentSoft, QColor::fromRgba(0x26163A1D));
  EXPECT_EQ(light->lerp(*dark, 0), *light);
  EXPECT_EQ(light->lerp(*dark, 1), *dark);

  auto style = AppThemes::darkTheme().text[TextRole::labelLarge];
  auto mono = applyMonoFont(style);
  EXPECT_EQ(mono.family, "Menlo");
  EXPECT_EQ(mono.fallbacks.last(), "monospace");
  EXPECT_EQ(mono.size, style.size);
  EXPECT_EQ(mono.weight, style.weight);
  EXPECT_EQ(mono.color, style.color);
}

// Every widget of a view in creation order, with its font and geometry.
std::vector<std::string> layoutOf(QWidget& root) {
  std::vector<std::string> out;
  auto describe = [&](QWidget* w) {
    const QRect g = w->geometry();
    out.push_back(std::string(w->metaObject()->className()) + " " + w->objectName().toStdString() + " " +
                  w->font().toString().toStdString() + " " + std::to_string(g.x()) + "," + std::to_string(g.y()) +
                  " " + std::to_string(g.width()) + "x" + std::to_string(g.height()));
  };
  describe(&root);
  for (QWidget* w : root.findChildren<QWidget*>()) describe(w);
  return out;
}

TEST(RootView, TheFirstFrameAlreadyHasTheThemesFontsAndSizes) {
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  const QString sheetBefore = app->styleSheet();
  const QFont fontBefore = QApplication::font();
  const QPalette paletteBefore = QApplication::palette();
  // The program as it starts: no theme yet and the platform's font.
  app->setStyleSheet(QString());
  QApplication::setFont(QFont("DejaVu Sans", 9));

  // Built as the program builds it: its window exists first, the root view is placed in it.
  auto firstFrame = [] {
    ServiceLocator locator;
    ValueNotifier<ui::DesktopScheme> scheme{ui::DesktopScheme::none};
    AppRouter router([] { return false; });
    router.setAnimationsEnabled(false);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    window.resize(1024, 768);
    RootViewOptions options;
    options.locator = &locator;
    options.colorScheme = &scheme;
    options.themeOverride = ThemeMode::light;
    options.initializer.lateSteps = []() -> Task<void> { co_return; };
    auto* root = new RootView(router, std::move(options));
    root->setParent(&window);
    layout->addWidget(root);
    window.show();
    QCoreApplication::processEvents();
    return layoutOf(*root);
  };
  const auto first = firstFrame();
  const auto later = firstFrame();  // the theme is in place long before this one
  EXPECT_EQ(first, later);
  ASSERT_FALSE(first.empty());
  EXPECT_NE(later.front().find("Lato"), std::string::npos) << later.front();

  app->setStyleSheet(sheetBefore);
  QApplication::setFont(fontBefore);
  QApplication::setPalette(paletteBefore);
}

}  // namespace
}  // namespace grv

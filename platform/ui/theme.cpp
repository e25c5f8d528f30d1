#include "platform/ui/theme.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>

namespace grv::ui {

QColor withOpacity(QColor color, double opacity) {
  color.setAlphaF(static_cast<float>(opacity));
  return color;
}

QString cssColor(const QColor& c) {
  return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

QFont TextStyle::font() const {
  QFont f;
  QStringList families{family};
  families << fallbacks;
  f.setFamilies(families);
  f.setPixelSize(static_cast<int>(size + 0.5));
  f.setWeight(static_cast<QFont::Weight>(weight));
  return f;
}

QFont scaledFont(QFont font, double factor) {
  if (font.pixelSize() > 0) {
    font.setPixelSize(std::max(1, static_cast<int>(font.pixelSize() * factor + 0.5)));
  } else if (font.pointSizeF() > 0) {
    font.setPointSizeF(std::max(1.0, font.pointSizeF() * factor));
  }
  return font;
}

QString TextStyle::css() const {
  return QStringLiteral("font-family: \"%1\"; font-size: %2px; font-weight: %3; color: %4;")
      .arg(family)
      .arg(size)
      .arg(weight)
      .arg(cssColor(color));
}

const char* textRoleName(TextRole role) {
  static const char* names[kTextRoleCount] = {
      "displayLarge", "displayMedium", "displaySmall", "headlineLarge", "headlineMedium",
      "headlineSmall", "titleLarge",   "titleMedium",  "titleSmall",    "bodyLarge",
      "bodyMedium",   "bodySmall",     "labelLarge",   "labelMedium",   "labelSmall"};
  return names[static_cast<std::size_t>(role)];
}

QPalette toPalette(const Theme& t) {
  const ColorScheme& c = t.colors;
  QPalette p;
  p.setColor(QPalette::Window, t.scaffoldBackground);
  p.setColor(QPalette::WindowText, c.onSurface);
  p.setColor(QPalette::Base, c.surface);
  p.setColor(QPalette::AlternateBase, c.surfaceContainerLow);
  p.setColor(QPalette::Text, c.onSurface);
  p.setColor(QPalette::PlaceholderText, c.onSurfaceVariant);
  p.setColor(QPalette::Button, t.elevatedButton.background);
  p.setColor(QPalette::ButtonText, t.elevatedButton.foreground);
  p.setColor(QPalette::BrightText, c.error);
  p.setColor(QPalette::Highlight, t.textSelection ? t.textSelection->selection : c.primary);
  p.setColor(QPalette::HighlightedText, t.textSelection ? c.onSurface : c.onPrimary);
  p.setColor(QPalette::ToolTipBase, c.surfaceContainerHigh);
  p.setColor(QPalette::ToolTipText, c.onSurface);
  p.setColor(QPalette::Link, c.primary);
  p.setColor(QPalette::Light, c.surfaceContainerLowest);
  p.setColor(QPalette::Mid, c.outline);
  p.setColor(QPalette::Dark, c.outlineVariant);
  p.setColor(QPalette::Disabled, QPalette::Text, c.onSurfaceVariant);
  p.setColor(QPalette::Disabled, QPalette::ButtonText, c.onSurfaceVariant);
  return p;
}

namespace {
QString rule(const QString& selector, const QString& body) { return selector + " { " + body + " }\n"; }
QString px(double v) { return QString::number(v) + "px"; }
}  // namespace

QString styleSheet(const Theme& t) {
  const ColorScheme& c = t.colors;
  QString s;
  s += rule("QMainWindow, QStackedWidget#router\\.host > QWidget",
            "background-color: " + cssColor(t.scaffoldBackground) + ";");
  s += rule("QDialog", "background-color: " + cssColor(t.dialogBackground) + ";");
  s += rule("QLabel", "color: " + cssColor(t.text[TextRole::bodyMedium].color) + ";");
  for (std::size_t i = 0; i < kTextRoleCount; ++i) {
    auto role = static_cast<TextRole>(i);
    s += rule(QStringLiteral("QLabel[textRole=\"%1\"]").arg(textRoleName(role)), t.text[role].css());
  }
  // Buttons: raised (default), outlined, text.
  auto button = [&](const QString& selector, const ButtonStyle& b) {
    QString body = "background-color: " + cssColor(b.background) + "; color: " + cssColor(b.foreground) +
                   "; border-radius: 18px; padding: 8px 18px; " +
                   (b.border ? "border: " + px(b.borderWidth) + " solid " + cssColor(*b.border) + ";"
                             : QString("border: none;"));
    s += rule(selector, body);
    if (b.pressedOverlay) {
      QColor pressed = b.background;
      const QColor& o = *b.pressedOverlay;
      double a = o.alphaF();
      pressed.setRgbF(static_cast<float>(pressed.redF() * (1 - a) + o.redF() * a),
                      static_cast<float>(pressed.greenF() * (1 - a) + o.greenF() * a),
                      static_cast<float>(pressed.blueF() * (1 - a) + o.blueF() * a), pressed.alphaF());
      s += rule(selector + ":pressed", "background-color: " + cssColor(pressed) + ";");
    }
  };
  button("QPushButton", t.elevatedButton);
  button("QPushButton[variant=\"outlined\"]", t.outlinedButton);
  button("QPushButton[variant=\"text\"]", t.textButton);
  // Chips.
  s += rule("QPushButton[variant=\"chip\"]",
            "background-color: " + cssColor(t.chip.background) + "; border: " + px(t.chip.sideWidth) + " solid " +
                cssColor(t.chip.side) + "; border-radius: " + px(t.chip.radius / 2) + "; padding: " +
                px(t.chip.padding) + "; " + t.chip.label.css());
  s += rule("QPushButton[variant=\"chip\"]:checked", "background-color: " + cssColor(t.chip.selected) + ";");
  s += rule("QPushButton[variant=\"chip\"]:disabled", "background-color: " + cssColor(t.chip.disabled) + ";");
  // Toggle buttons.
  if (t.toggleButtons.themed) {
    const auto& g = t.toggleButtons;
    s += rule("QPushButton[variant=\"toggle\"]",
              "background-color: " + cssColor(g.fill) + "; color: " + cssColor(g.color) + "; border: " +
                  px(g.borderWidth) + " solid " + cssColor(g.border) + "; border-radius: " + px(g.radius) + "; " +
                  g.text.css());
    s += rule("QPushButton[variant=\"toggle\"]:checked",
              "color: " + cssColor(g.selectedColor) + "; border-color: " + cssColor(g.selectedBorder) + ";");
    s += rule("QPushButton[variant=\"toggle\"]:disabled", "color: " + cssColor(g.disabledColor) + ";");
  }
  // Tabs.
  s += rule("QTabBar::tab", "color: " + cssColor(t.tabBar.unselectedLabel) + "; background: transparent; padding: 8px 16px;");
  s += rule("QTabBar::tab:selected", "color: " + cssColor(t.tabBar.label) + "; background-color: " +
                                         cssColor(t.tabBar.indicator) + "; border-radius: " +
                                         px(t.tabBar.indicatorRadius) + ";");
  // List tiles.
  s += rule("QListView::item, QWidget[role=\"listTile\"]",
            "background-color: " + cssColor(t.listTile.tile) + "; color: " + cssColor(t.listTile.text) +
                "; border-radius: " + px(t.listTile.radius) + ";");
  s += rule("QListView::item:selected", "background-color: " + cssColor(t.listTile.selectedTile) +
                                            "; color: " + cssColor(t.listTile.selectedContent) + ";");
  // Expansion tiles.
  s += rule("QWidget[role=\"expansionTile\"]",
            "background-color: " + cssColor(t.expansionTile.background) + "; color: " + cssColor(t.expansionTile.text) +
                "; border-radius: " + px(t.expansionTile.radius) + "; padding: " +
                px(t.expansionTile.paddingVertical) + " " + px(t.expansionTile.paddingHorizontal) + ";");
  // Input fields.
  const auto& in = t.inputDecoration;
  s += rule("QLineEdit, QTextEdit, QPlainTextEdit, QSpinBox",
            "border: " + px(in.borderWidth) + " solid " + cssColor(in.enabledBorder) + "; border-radius: " +
                px(in.radius / 2) + "; padding: 6px 12px; background: transparent; color: " + cssColor(c.onSurface) +
                "; selection-background-color: " +
                cssColor(t.textSelection ? t.textSelection->selection : c.primary) + ";");
  s += rule("QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QSpinBox:focus",
            "border-color: " + cssColor(in.focusedBorder) + ";");
  s += rule("QLabel[role=\"inputLabel\"]", in.label.css());
  // App bar, navigation, cards, snack bar.
  s += rule("QWidget[role=\"appBar\"]", "background-color: " + cssColor(t.appBar.background) + ";");
  s += rule("QWidget[role=\"appBar\"] QLabel, QWidget[role=\"appBar\"] QToolButton",
            "color: " + cssColor(t.appBar.foreground) + "; background: transparent; border: none;");
  auto nav = [&](const QString& role, const NavigationStyle& n) {
    s += rule("QWidget[role=\"" + role + "\"]", "background-color: " + cssColor(n.background) + ";");
    s += rule("QWidget[role=\"" + role + "\"] QToolButton",
              "color: " + cssColor(n.unselected) + "; background: transparent; border: none; padding: 6px;");
    s += rule("QWidget[role=\"" + role + "\"] QToolButton:checked",
              "color: " + cssColor(n.selected) + "; background-color: " +
                  cssColor(n.indicator ? *n.indicator : QColor(Qt::transparent)) + "; border-radius: 12px;");
  };
  nav("navigationRail", t.navigationRail);
  nav("navigationBar", t.bottomNavigationBar);
  s += rule("QWidget[role=\"bottomAppBar\"]", "background-color: " + cssColor(t.bottomAppBarColor) + ";");
  s += rule("QFrame[role=\"card\"]", "background-color: " + cssColor(t.cardColor) + "; border-radius: 12px;");
  s += rule("QFrame[role=\"snackbar\"]", "background-color: " + cssColor(t.snackBar.background) + "; border-radius: 6px;");
  s += rule("QFrame[role=\"snackbar\"] QLabel", t.snackBar.text.css() + " background: transparent;");
  return s;
}

namespace {
Theme& appliedTheme() {
  static Theme theme = [] {
    Theme t;
    t.name = "default";
    t.colors.primary = QColor(0x2E, 0x6B, 0x3A);
    t.colors.onPrimary = Qt::white;
    t.colors.secondary = QColor(0x4E, 0x6B, 0x3A);
    t.colors.onSecondary = Qt::white;
    t.colors.tertiary = QColor(0x8A, 0xA8, 0x6B);
    t.colors.error = QColor(0xB3, 0x26, 0x1E);
    t.colors.onError = Qt::white;
    t.colors.surface = QColor(0xFF, 0xFD, 0xF7);
    t.colors.onSurface = QColor(0x20, 0x30, 0x1F);
    t.scaffoldBackground = t.colors.surface;
    return t;
  }();
  return theme;
}
}  // namespace

const Theme& currentTheme() { return appliedTheme(); }

void applyTheme(QApplication& app, const Theme& theme) {
  appliedTheme() = theme;
  app.setPalette(toPalette(theme));
  app.setFont(theme.text[TextRole::bodyMedium].font());
  app.setStyleSheet(styleSheet(theme));
  app.setProperty("grovanthelTheme", theme.name);
  // Qt tells existing widgets of a new application font only while its loop runs; the start-up
  // applies the theme before that, so the windows are told here (each passes it to its children).
  QEvent fontChange(QEvent::ApplicationFontChange);
  for (QWidget* window : QApplication::topLevelWidgets()) QCoreApplication::sendEvent(window, &fontChange);
}

void setTextRole(QWidget* widget, TextRole role, const Theme& theme) {
  widget->setProperty("textRole", QString::fromLatin1(textRoleName(role)));
  widget->setFont(theme.text[role].font());
}

}  // namespace grv::ui

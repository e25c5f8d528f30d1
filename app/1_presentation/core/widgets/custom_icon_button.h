#pragma once
// The round icon button of the map and planting tools, the garden page and the plant sheets: a
// 44 circle in the theme's primary colour holding the icon in white at 26, with a translated
// tooltip. Without a callback it is shown disabled. A semantics id that the app's UI map knows
// names the button (AppSemantics); an unknown one leaves it unnamed.
#include <QIcon>
#include <QString>
#include <QWidget>
#include <functional>

class QToolButton;

namespace grv {

// An icon drawn from a symbol of the text faces (the system has no icon font), for this button.
QIcon glyphIcon(const QString& glyph);

class CustomIconButton : public QWidget {
 public:
  CustomIconButton(QIcon icon, QString tooltipKey, std::function<void()> onPressed, QString semanticsId = {},
                   QWidget* parent = nullptr);
  QToolButton* button() const { return button_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QToolButton* button_ = nullptr;
  std::function<void()> onPressed_;
};

}  // namespace grv

#pragma once
// The full-width buttons of the sign-in, registration and onboarding screens.
#include <QPushButton>

class QPixmap;

namespace grv {

// Full width, 40 high, the theme's secondary colour, the label bold and widely spaced.
class CustomButton : public QPushButton {
 public:
  CustomButton(const QString& id, const QString& label, QWidget* parent = nullptr);
};

// Full width, 50 high, fully rounded ends: a leading image, a gap of 12 and the label in bold
// white. It paints the same blue background and white foreground whatever colours it is given.
class LoginCustomButton : public QPushButton {
 public:
  LoginCustomButton(const QString& id, const QString& label, const QPixmap& image, QWidget* parent = nullptr);
  static constexpr unsigned kBackground = 0xFF2564A2;
};

}  // namespace grv

#pragma once
// The backdrop that the sign-in, registration, verification, profiling and password pages share:
// the garden picture covering the page under a vertical gradient from the theme's tertiary colour
// to the surface colour at 70 % three quarters down, and the scrollable centred column with the
// logo above the page's title.
#include <QString>
#include <QWidget>

class QLabel;
class QVBoxLayout;
class QScrollArea;

namespace grv {

class SignupBackdrop : public QWidget {
 public:
  explicit SignupBackdrop(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

// A centred, scrollable column at most `maxWidth` wide on `parent` (filling it), with the logo
// `logoHeight` high; answers the column's layout. `scroll` receives the scroll area.
QVBoxLayout* signupColumn(QWidget* parent, int maxWidth, int logoHeight, QScrollArea** scroll = nullptr);

// The page title in the largest display style, letter spacing 4, shrunk to fit one line.
QLabel* signupTitle(const QString& id, const QString& text, QWidget* parent);
// A centred, wrapped line of text.
QLabel* signupLine(const QString& id, const QString& text, QWidget* parent);

// Relative asset paths of the pictures.
inline constexpr const char* kBackdropPicture = "logos/background2.jpg";
inline constexpr const char* kAppLogo = "logos/App_logo2.png";
inline constexpr const char* kSoloLogo = "logos/Grovanthel_logo-solo2.png";

}  // namespace grv

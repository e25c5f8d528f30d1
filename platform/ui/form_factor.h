#pragma once
// Responsive breakpoints by the width of a view in logical pixels.

class QWidget;

namespace grv::ui {

enum class FormFactor { mobile, tablet, desktop, large };

// At least 1600: large; at least 1240: desktop; at least 600: tablet; anything else (a width
// that is not a number included): mobile.
FormFactor formFactorForWidth(double width);
FormFactor formFactorOf(const QWidget* widget);
const char* formFactorName(FormFactor f);

}  // namespace grv::ui

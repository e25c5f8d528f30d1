#include "platform/ui/form_factor.h"

#include <QWidget>
#include <cmath>

namespace grv::ui {

FormFactor formFactorForWidth(double width) {
  if (std::isnan(width)) return FormFactor::mobile;
  if (width >= 1600) return FormFactor::large;
  if (width >= 1240) return FormFactor::desktop;
  if (width >= 600) return FormFactor::tablet;
  return FormFactor::mobile;
}

FormFactor formFactorOf(const QWidget* widget) {
  return widget ? formFactorForWidth(widget->width()) : FormFactor::mobile;
}

const char* formFactorName(FormFactor f) {
  switch (f) {
    case FormFactor::mobile: return "mobile";
    case FormFactor::tablet: return "tablet";
    case FormFactor::desktop: return "desktop";
    case FormFactor::large: return "large";
  }
  return "mobile";
}

}  // namespace grv::ui

#include "app/1_presentation/core/widgets/text_link_style.h"

namespace grv {

QString TextLinkStyle::css() const {
  QString out = QStringLiteral("font-size:%1px; font-weight:%2;").arg(size).arg(weight);
  if (color.isValid()) out += QStringLiteral(" color:%1;").arg(color.name());
  out += underline ? QStringLiteral(" text-decoration:underline;") : QStringLiteral(" text-decoration:none;");
  return out;
}

QString richTextEscaped(const QString& text) {
  QString out = text.toHtmlEscaped();
  out.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
  return out;
}

}  // namespace grv

#pragma once
// The look of a run of text in the rich texts of user content (linkified text, expandable text):
// size, weight, colour and underline, written as inline style for Qt's rich text.
#include <QColor>
#include <QString>
#include <optional>

namespace grv {

struct TextLinkStyle {
  double size = 14;
  int weight = 400;
  QColor color;
  bool underline = false;

  // "font-size:14px; font-weight:400; color:#rrggbb; ..." (no colour when it is invalid).
  QString css() const;
};

// `text` escaped for rich text, line breaks kept.
QString richTextEscaped(const QString& text);

}  // namespace grv

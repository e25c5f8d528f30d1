#include "app/core/typography/typography.h"

#include <QFont>

namespace grv {

QStringList appFallbackFamilies() { return {"NotoSansSymbols2", "NotoColorEmoji"}; }

void registerAppFontFamilies() {
  // Merriweather is not packaged for Debian; Noto Serif (fonts-noto-core) stands in for it.
  QFont::insertSubstitutions("Merriweather", {"Noto Serif", "DejaVu Serif"});
  QFont::insertSubstitutions("Lato", {"Lato", "Noto Sans", "DejaVu Sans"});
  QFont::insertSubstitution("NotoSansSymbols2", "Noto Sans Symbols2");
  QFont::insertSubstitution("NotoColorEmoji", "Noto Color Emoji");
  QFont::insertSubstitutions("Menlo", {"DejaVu Sans Mono", "Noto Sans Mono"});
}

ui::TextStyle applyMonoFont(const ui::TextStyle& style) {
  ui::TextStyle mono = style;
  mono.family = "Menlo";
  mono.fallbacks = {"Menlo", "SF Mono", "Courier New", "Consolas", "Roboto Mono", "monospace"};
  return mono;
}

}  // namespace grv

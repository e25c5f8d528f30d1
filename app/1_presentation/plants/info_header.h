#pragma once
// InfoHeader: the heading above a field of the plant forms (plant details, the assistant's plant
// editor, the search forms): the translated label in the small title style, wrapping and taking
// the remaining width, then, 4 logical pixels on and aligned at the top, an info icon of 16
// pixels whose tooltip explains the field.
#include <QWidget>
#include <string>

class QLabel;

namespace grv {

class InfoHeader : public QWidget {
 public:
  static constexpr int kGap = 4;
  static constexpr int kIconSize = 16;

  InfoHeader(const std::string& labelKey, const std::string& tooltipKey, QWidget* parent = nullptr);

  QLabel* label() const { return label_; }
  QWidget* icon() const { return icon_; }

 private:
  QLabel* label_;
  QWidget* icon_;
};

}  // namespace grv

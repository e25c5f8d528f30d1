#pragma once
// IconWithRating: a square symbol (star, mouth, heart, tree age, ...) with a rating or amount
// drawn over its centre and an optional translated tooltip. The view is base size x 0.13 wide;
// the symbol fills that width (an icon factor above 1 asks for more, which the box holds to its
// width). A text rating is white, bold, base size x 0.07 (shrinking down to 12 to fit), with a
// light halo and four hard black outlines; a rating view is shown unchanged.
#include <QImage>
#include <QString>
#include <QWidget>
#include <string>

namespace grv {

class IconWithRating : public QWidget {
 public:
  IconWithRating(std::string iconPath, QString rating, QString tooltipKey, double baseSize, int iconFactor = 1,
                 QWidget* parent = nullptr);
  IconWithRating(std::string iconPath, QWidget* rating, QString tooltipKey, double baseSize, int iconFactor = 1,
                 QWidget* parent = nullptr);

  const QString& ratingText() const { return rating_; }
  // The font size of the rating label in the current width.
  double ratingFontSize() const;
  double boxWidth() const { return boxWidth_; }
  const QImage& symbol() const { return symbol_; }

  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void setUp(QString tooltipKey);

  std::string iconPath_;
  QString rating_;
  QWidget* ratingView_ = nullptr;
  double boxWidth_ = 0;
  double symbolWidth_ = 0;
  double fontSize_ = 0;
  QImage symbol_;
};

}  // namespace grv

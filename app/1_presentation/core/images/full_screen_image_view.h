#pragma once
// FullScreenImageView: one web picture over the whole window, zoomable (wheel, double click) and
// movable (drag), over a blurred and darkened copy of itself, with a round close button at the
// top right. While the picture loads a spinner is shown, when it fails a white error symbol.
#include <QImage>
#include <QWidget>
#include <string>

#include "platform/async/scheduler.h"

class QPushButton;

namespace grv {

class FullScreenImageView : public QWidget {
 public:
  enum class Shown { loading, picture, failed };

  explicit FullScreenImageView(std::string address, QWidget* parent = nullptr);
  ~FullScreenImageView() override;

  Shown shown() const { return shown_; }
  double scale() const { return scale_; }
  QPushButton* closeButton() const { return close_; }
  const QImage& backdrop() const { return blurred_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void zoomAt(QPointF at, double factor);

  std::string address_;
  Shown shown_ = Shown::loading;
  QImage picture_;
  QImage blurred_;
  double scale_ = 1.0;  // 1: the picture fits the window
  QPointF offset_;      // of the zoomed picture's centre from the window's centre
  QPointF dragFrom_;
  QPushButton* close_ = nullptr;
  TimerHandle spinner_;
  int spinnerStep_ = 0;
};

// Opens the view on the overlay host of `context`, over the whole window; it closes with its
// close button or Escape. Nothing without a host.
FullScreenImageView* showFullScreenImage(QWidget* context, std::string address);

}  // namespace grv

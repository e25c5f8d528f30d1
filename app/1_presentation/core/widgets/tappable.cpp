#include "app/1_presentation/core/widgets/tappable.h"

#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/log/logger.h"

namespace grv {

namespace {

class TapArea : public QWidget {
 public:
  TapArea(QWidget* view, QString key, std::function<void()> onTap)
      : key_(std::move(key)), onTap_(std::move(onTap)) {
    setObjectName("tappable." + key_);
    setAttribute(Qt::WA_NoSystemBackground);
    setCursor(Qt::PointingHandCursor);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (view) {
      // A transparent child lets the clicks on it reach the area.
      view->setAttribute(Qt::WA_TransparentForMouseEvents, false);
      layout->addWidget(view);
    }
  }

 protected:
  void mousePressEvent(QMouseEvent* event) override { event->accept(); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
    logger().debug("Tapped: " + key_.toStdString());
    if (onTap_) onTap_();
  }

 private:
  QString key_;
  std::function<void()> onTap_;
};

}  // namespace

QWidget* tappable(QWidget* view, const QString& key, std::function<void()> onTap) {
  return new TapArea(view, key, std::move(onTap));
}

}  // namespace grv

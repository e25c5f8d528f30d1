#include "app/1_presentation/core/widgets/tappable.h"

#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/log/logger.h"

namespace grv {

namespace {
class TapArea : public QWidget {
 public:
  TapArea(QWidget* view, QString key, std::function<void()> onTap) : key_(std::move(key)), onTap_(std::move(onTap)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view);
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    setCursor(Qt::PointingHandCursor);
  }

 protected:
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

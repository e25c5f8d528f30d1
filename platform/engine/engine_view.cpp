#include "platform/engine/engine_view.h"

#include <QLabel>
#include <QVBoxLayout>
#include <cstdio>

namespace grv {

EngineView::EngineView(Engine& engine, QWidget* parent) : QWidget(parent), engine_(engine) {
  setObjectName("engine_view");
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
}

bool EngineView::start() {
  if (started_) return root_ != nullptr;
  started_ = true;
  auto root = engine_.startApp();
  if (!root) {
    std::fprintf(stderr, "%s\n", root.error().c_str());
    error_ = new QLabel(QString::fromStdString(root.error()), this);
    error_->setObjectName("engine_error");
    error_->setWordWrap(true);
    error_->setAlignment(Qt::AlignCenter);
    error_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout()->addWidget(error_);
    return false;
  }
  root_ = *root;
  root_->setParent(this);
  layout()->addWidget(root_);
  return true;
}

QString EngineView::errorText() const { return error_ ? error_->text() : QString(); }

}  // namespace grv

#include "app/1_presentation/core/widgets/share_intent_listener.h"

#include <QVBoxLayout>
#include <string>

#include "app/core/services/share_intent_service.h"
#include "platform/log/logger.h"

namespace grv {

ShareIntentListener::ShareIntentListener(QWidget* child, QWidget* parent) : QWidget(parent), child_(child) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  if (child_) layout->addWidget(child_);
  shared_ = ShareIntentService::stream().listen([](const SharedIntentPayload& payload) {
    logger().debug("Share intent received: " + std::to_string(payload.filePaths.size()) + " file(s)" +
                   (payload.text ? ", with text" : ""));
  });
}

ShareIntentListener::~ShareIntentListener() { shared_.cancel(); }

}  // namespace grv

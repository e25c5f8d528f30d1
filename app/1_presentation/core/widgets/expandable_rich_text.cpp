#include "app/1_presentation/core/widgets/expandable_rich_text.h"

#include <QLabel>
#include <QVBoxLayout>

namespace grv {

ExpandableRichText::ExpandableRichText(QString text, QWidget* parent) : QWidget(parent), text_(std::move(text)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* label = new QLabel(text_, this);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(label);
}

}  // namespace grv

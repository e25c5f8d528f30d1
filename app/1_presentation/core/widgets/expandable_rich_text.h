#pragma once
// A text with tappable links that folds a long text behind "show more".
#include <QString>
#include <QWidget>

namespace grv {

class ExpandableRichText : public QWidget {
 public:
  explicit ExpandableRichText(QString text, QWidget* parent = nullptr);
};

}  // namespace grv

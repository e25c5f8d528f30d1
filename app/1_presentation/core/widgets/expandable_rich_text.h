#pragma once
// Stand-in until the collapsible text lands: the text as it is.
#include <QString>
#include <QWidget>

namespace grv {

class ExpandableRichText : public QWidget {
 public:
  explicit ExpandableRichText(QString text, QWidget* parent = nullptr);
  QString text() const { return text_; }

 private:
  QString text_;
};

}  // namespace grv

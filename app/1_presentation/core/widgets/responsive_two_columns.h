#pragma once
// Two lists of views side by side on wide windows (820 and more: two columns (width − 8) / 2
// wide, 8 apart, aligned at the top) and one under the other on narrow ones. The lists are built
// again, for their width, whenever the layout switches between the two forms.
#include <QWidget>
#include <functional>
#include <vector>

class QBoxLayout;

namespace grv {

class ResponsiveTwoColumns : public QWidget {
 public:
  // A builder receives the width its list may take and returns the list's views.
  using ListBuilder = std::function<std::vector<QWidget*>(int maxWidth)>;
  ResponsiveTwoColumns(ListBuilder left, ListBuilder right, int spacing = 8, QWidget* parent = nullptr);

  static constexpr int kTwoColumnWidth = 820;
  bool showsTwoColumns() const { return twoColumns_; }
  // The width each list was last built for.
  int columnWidth() const { return columnWidth_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rebuild(int width);

  ListBuilder left_, right_;
  int spacing_;
  bool twoColumns_ = false;
  int columnWidth_ = -1;
  QWidget* content_ = nullptr;
};

}  // namespace grv

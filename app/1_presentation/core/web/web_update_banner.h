#pragma once
// WebUpdateBanner: the place of a web update notice above every page. The desktop program has no
// such notice: the view keeps its place in the root view and shows nothing (its one flag, whether
// a notice is shown, stays false).
#include <QWidget>

namespace grv {

class WebUpdateBanner : public QWidget {
 public:
  explicit WebUpdateBanner(QWidget* parent = nullptr);
  bool showsNotice() const { return showsNotice_; }

 private:
  bool showsNotice_ = false;
};

}  // namespace grv

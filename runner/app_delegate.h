#pragma once
// Application-wide settings of the program: its name (which also names its data folder) and
// quitting when the last window closes.
class QApplication;

namespace grv {

void setUpApplication(QApplication& app);

}  // namespace grv

#pragma once
// The garden area's bottom bar on narrow windows: start, gardens, notes, tasks and clients. The
// gardens overview selects 1, the notes list 2, the tasks list 3 and the clients page 4. Start
// and gardens replace the whole route stack; notes, tasks and clients replace the top page.
class QWidget;

namespace grv {

QWidget* createAppBottomBarGarden(int selectedIndex, QWidget* parent);

}  // namespace grv

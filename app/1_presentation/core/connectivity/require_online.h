#pragma once
// The guard of screen actions that cannot work offline.
#include <memory>

class QString;
class QWidget;

namespace grv {

class ConnectivityCubit;

// True when the app is online (by the connectivity state holder: `cubit`, else the process
// one). Otherwise shows `message` (already translated) as a snack bar on the overlay host
// nearest to `context` and answers false; still unknown counts as offline.
bool requireOnlineOrShowSnackbar(QWidget* context, const QString& message,
                                 std::shared_ptr<ConnectivityCubit> cubit = nullptr);

}  // namespace grv

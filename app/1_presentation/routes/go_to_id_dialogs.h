#pragma once
// The staff's go-to dialogs: ask for the id of a garden plant or a garden and hand it on. The
// field is checked when the user confirms: empty gives "tREQUIRED", a text that is not a whole
// number or is below 1 gives "tINVALID_NUMBER" (the dialog stays); a valid id closes the dialog
// and then reaches `onId`. Cancel (or a click outside) closes it without an id.
//
// Semantics ids: "goto.gardenplant" / "goto.garden" on the panel, with ".id" (the field),
// ".error", ".cancel" and ".ok" after it.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/async/task.h"

class QString;
class QWidget;

namespace grv {

// The translation key of what is wrong with the entered text, or none for a valid id.
std::optional<std::string> goToIdError(const QString& text);

// Open the dialog on the overlay host of `context` and finish when it has closed (at once
// without a host).
Task<void> showGoToGPIdDialog(QWidget* context, std::function<void(std::int64_t)> onId);
Task<void> showGoToGardenIdDialog(QWidget* context, std::function<void(std::int64_t)> onId);

}  // namespace grv

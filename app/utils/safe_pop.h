#pragma once
// popIfCurrent: lets a dialog or a page close itself after an asynchronous step without closing
// a page that the user opened meanwhile.
//
//   false  when the context widget is gone (pass a QPointer: it reads as null once deleted), or
//          when it lies in a page that is no longer the top page of the router;
//   true   otherwise, after closing the topmost thing of the context: the dialog that holds it
//          (rejected, or accepted when a result is given), else the top page, whose pusher gets
//          `result`. The last page is never popped (then false).
#include <optional>

#include "platform/json/json.h"

class QWidget;

namespace grv {

class Router;

bool popIfCurrent(Router& router, QWidget* context, std::optional<Json> result = std::nullopt);

}  // namespace grv

#pragma once
// Stable semantics ids of the app's controls: a control whose id is in the UI map gets the id as
// its object name and accessible name (marked as a button when asked); an id that is not in the
// map leaves the control as it is.
#include <string>

class QWidget;

namespace grv {

// Answers `child` itself so that it can wrap a control where it is created.
QWidget* AppSemantics(const std::string& semanticsId, QWidget* child, bool isButton = true);

}  // namespace grv

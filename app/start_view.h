#pragma once
// The first view of the App: the program's name on a plain page, shown until the start-up
// builds the real root view.
class QWidget;

namespace grv {

class Engine;

QWidget* buildStartView(Engine* engine, QWidget* parent = nullptr);

}  // namespace grv

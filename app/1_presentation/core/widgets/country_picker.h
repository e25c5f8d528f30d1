#pragma once
// The searchable country picker: a bottom sheet with a search field and one row per country
// (flag and name), and the country box of a form that opens it.
#include <QWidget>

#include "app/utils/country_list.h"
#include "platform/async/task.h"

class QLabel;

namespace grv {

// Opens the picker on the context's overlay host; the chosen country, or null when the sheet is
// closed otherwise (or there is no host).
Task<const Country*> pickCountry(QWidget* context);

// An outlined box labelled `label`: the chosen country's name and flag, or `emptyText` in red.
// A click opens the picker; `onPicked` receives the choice.
class CountryBox : public QWidget {
 public:
  CountryBox(const QString& id, const QString& label, const QString& emptyText, QWidget* parent = nullptr);
  void setCountry(const Country* country);
  const Country* country() const { return country_; }
  std::function<void(const Country*)> onPicked;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void open();
  const Country* country_ = nullptr;
  QString emptyText_;
  QLabel* name_;
  QLabel* flag_;
};

}  // namespace grv

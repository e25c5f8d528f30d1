#pragma once
// NoteTask: the task of a note, with due date, reminder and repetition.
#include <optional>
#include <string>

#include "app/3_domain/entities/repeat_interval.h"
#include "platform/time/date_time.h"

namespace grv {

struct NoteTask {
  std::string id;
  std::string noteId;
  bool isDone = false;
  std::optional<DateTime> dueDate;
  std::optional<DateTime> reminderDate;
  RepeatInterval repeatInterval = RepeatInterval::none;
  DateTime createdAt;

  NoteTask copyWith(bool done) const {
    NoteTask t = *this;
    t.isDone = done;
    return t;
  }
  bool operator==(const NoteTask&) const = default;
};

}  // namespace grv

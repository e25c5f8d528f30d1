#pragma once
// NoteFailure: the failure state of the note state holder. It keeps the notes that were shown
// so they stay visible while the failure is shown.
#include <string>
#include <vector>

#include "app/3_domain/entities/note.h"

namespace grv {

struct NoteFailure {
  std::string message;
  std::vector<Note> notes;
  bool operator==(const NoteFailure&) const = default;
};

}  // namespace grv

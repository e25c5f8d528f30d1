#pragma once
// Loading the translation files without the loop waiting for them.
#include <string>

#include "platform/async/task.h"
#include "platform/result/result.h"

namespace grv {

class Translations;

// Reads and parses the files of `lang` and of its fallbacks from the asset folder on the
// background executor's pool, then, back on the loop, adds them to `target` and makes `lang`
// current. Fails as Translations::loadFromAssets does, leaving `target` unchanged. `target`
// (the process-wide translations when null) must outlive the task.
Task<Result<void, std::string>> loadTranslationsInBackground(std::string lang, Translations* target = nullptr);

}  // namespace grv

#include "platform/i18n/load_translations.h"

#include "platform/async/background_executor.h"
#include "platform/i18n/asset_root.h"
#include "platform/i18n/translations.h"

namespace grv {

namespace {
// What the pool hands back: the tables, or why they could not be read.
struct ReadTranslations {
  std::vector<std::pair<std::string, Json>> tables;
  std::optional<std::string> error;
};
}  // namespace

Task<Result<void, std::string>> loadTranslationsInBackground(std::string lang, Translations* target) {
  if (!target) target = &translations();
  const auto root = assetRoot();
  if (!root) co_return fail(root.error());
  std::filesystem::path folder = *root / "translations";
  auto work = [folder, lang] {
    ReadTranslations read;
    auto tables = readTranslationTables(folder, lang);
    if (tables) read.tables = std::move(*tables);
    else read.error = tables.error();
    return read;
  };
  BackgroundExecutor pool;
  ReadTranslations read = co_await pool.run(std::move(work));
  if (read.error) co_return fail(*read.error);
  co_return target->install(lang, read.tables);
}

}  // namespace grv

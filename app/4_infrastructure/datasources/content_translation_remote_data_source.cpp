#include "app/4_infrastructure/datasources/content_translation_remote_data_source.h"

#include "app/3_domain/core/map_reader.h"
#include "app/3_domain/core/text_util.h"
#include "platform/backend/backend_client.h"
#include "platform/json/json.h"

namespace grv {

namespace {

std::optional<std::string> optionalText(const Json& answer, const char* key) {
  const Json* v = field(answer, key);
  if (!v || v->is_null()) return std::nullopt;
  return MapReader::textFormOf(*v);
}

ContentTranslation storedTranslationOf(const Json& row) {
  ContentTranslation t;
  t.title = optionalText(row, "title");
  t.body = text::trim(optionalText(row, "body").value_or(""));
  t.sourceLanguage = optionalText(row, "source_lang");
  return t;
}

}  // namespace

TranslationErrorReason translationRefusalReason(const Json& details, std::optional<int> status) {
  std::optional<std::string> error;
  if (details.is_object())
    if (const Json* e = field(details, "error"); e && !e->is_null()) error = MapReader::textFormOf(*e);
  if (error == "user_limit" || error == "global_limit") return TranslationErrorReason::dailyLimit;
  if (error == "guest") return TranslationErrorReason::guest;
  if (error == "not_found") return TranslationErrorReason::notFound;
  if (status == 429) return TranslationErrorReason::dailyLimit;
  if (status == 404) return TranslationErrorReason::notFound;
  return TranslationErrorReason::unknown;
}

Task<ContentTranslation> ContentTranslationRemoteDataSource::translate(TranslatableSource source, std::string contentId,
                                                                       std::string targetLanguage) {
  Json body = Json::object();
  body["source_type"] = std::string(toCode(source));
  body["source_id"] = std::move(contentId);
  body["target_lang"] = std::move(targetLanguage);
  FunctionResponse response;
  try {
    response = co_await client_->invoke("translate-content", std::move(body));
  } catch (const BackendException& e) {
    // A refusal of the function carries its status; a failure without an answer passes on.
    if (e.kind() != BackendException::Kind::service || !e.statusCode()) throw;
    const Json details = e.details() ? parseJson(*e.details()).value_or(Json(*e.details())) : Json(nullptr);
    throw TranslationRequestException(translationRefusalReason(details, e.statusCode()),
                                      std::to_string(*e.statusCode()) + " " + e.details().value_or("null"));
  }
  Json answer = response.data;
  if (answer.is_string()) answer = parseJson(answer.get<std::string>()).value_or(Json::object());
  if (!answer.is_object()) answer = Json::object();
  const Json* ok = field(answer, "ok");
  if (!ok || !ok->is_boolean() || !ok->get<bool>())
    throw TranslationRequestException(translationRefusalReason(answer, std::nullopt),
                                      optionalText(answer, "error").value_or("null"));
  ContentTranslation t;
  t.sourceLanguage = optionalText(answer, "source_lang");
  const Json* same = field(answer, "same_language");
  if (same && same->is_boolean() && same->get<bool>()) {
    t.sameLanguage = true;
    co_return t;
  }
  t.title = optionalText(answer, "title");
  t.body = text::trim(optionalText(answer, "body").value_or(""));
  co_return t;
}

Task<std::map<std::string, ContentTranslation>> ContentTranslationRemoteDataSource::fetchStored(
    std::vector<std::string> contentIds, TranslatableSource source, std::string language) {
  std::map<std::string, ContentTranslation> found;
  if (contentIds.empty()) co_return found;
  TableQuery q = client_->from("content_translations");
  q.select("source_id, source_lang, title, body")
      .eq("lang", std::move(language))
      .eq("source_type", std::string(toCode(source)))
      .in("source_id", Json(std::move(contentIds)));
  Json rows = co_await q.execute();
  if (rows.is_array())
    for (const auto& row : rows)
      if (auto id = optionalText(row, "source_id")) found.insert_or_assign(*id, storedTranslationOf(row));
  co_return found;
}

}  // namespace grv

#include "app/3_domain/entities/glossary_article.h"

#include "app/3_domain/core/text_util.h"
#include "platform/text/letter_case.h"

namespace grv {

GlossaryArticle GlossaryArticle::fromMap(const Json& map) {
  GlossaryArticle a;
  auto text = [&](std::string_view key) -> std::optional<std::string> {
    const Json* v = field(map, key);
    return v && v->is_string() ? std::optional(v->get<std::string>()) : std::nullopt;
  };
  a.slug = text("slug").value_or("");
  a.category = text("category").value_or("allgemein");
  a.title = LanguageMap::fromJson(map.is_object() ? map.value("title", Json()) : Json());
  a.summary = LanguageMap::fromJson(map.is_object() ? map.value("summary", Json()) : Json());
  a.body = LanguageMap::fromJson(map.is_object() ? map.value("body", Json()) : Json());
  a.imageUrl = text("image_url");
  if (a.imageUrl && text::isBlank(*a.imageUrl)) a.imageUrl.reset();
  a.imageCredit = text("image_credit");
  if (const Json* related = field(map, "related"); related && related->is_array())
    for (const auto& e : *related)
      if (e.is_string()) a.related.push_back(e.get<std::string>());
  return a;
}

std::string GlossaryArticle::pick(const LanguageMap& map, std::string_view language) {
  for (std::string_view lang : {language, std::string_view("en"), std::string_view("de")})
    if (const std::string* t = map.find(lang); t && !text::isBlank(*t)) return *t;
  for (const auto& [lang, t] : map.entries())
    if (!text::isBlank(t)) return t;
  return {};
}

std::string GlossaryArticle::titleIn(std::string_view language) const {
  std::string t = pick(title, language);
  return t.empty() ? slug : t;
}

bool GlossaryArticle::matches(std::string_view query, std::string_view language) const {
  const std::string q = unicodeLower(text::trim(query));
  if (q.empty()) return true;
  return text::contains(unicodeLower(titleIn(language)), q) || text::contains(unicodeLower(summaryIn(language)), q) ||
         text::contains(slug, q);
}

}  // namespace grv

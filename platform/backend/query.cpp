#include "platform/backend/query.h"

#include <array>
#include <cctype>

#include "platform/backend/backend_error.h"

namespace grv {

namespace {

constexpr std::array<std::pair<FilterOp, std::string_view>, 13> kOps{{
    {FilterOp::eq, "eq"},
    {FilterOp::neq, "neq"},
    {FilterOp::gt, "gt"},
    {FilterOp::gte, "gte"},
    {FilterOp::lt, "lt"},
    {FilterOp::lte, "lte"},
    {FilterOp::like, "like"},
    {FilterOp::ilike, "ilike"},
    {FilterOp::is, "is"},
    {FilterOp::in, "in"},
    {FilterOp::contains, "cs"},
    {FilterOp::containedBy, "cd"},
    {FilterOp::overlaps, "ov"},
}};

[[noreturn]] void malformed(const std::string& what) {
  throw BackendException(BackendException::Kind::client, "Malformed filter: " + what, 400, "PGRST100");
}

std::string trimFilterText(std::string_view s) {
  std::size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t' || s[a] == '\n')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t' || s[b - 1] == '\n')) --b;
  return std::string(s.substr(a, b - a));
}

// Splits at commas that are outside quotes, parentheses and braces. Text nesting them deeper
// than JSON may nest is refused: filter trees and column lists are read one level per call.
std::vector<std::string> splitTop(std::string_view text) {
  std::vector<std::string> parts;
  std::string cur;
  int depth = 0;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      cur += c;
      if (c == '\\' && i + 1 < text.size()) cur += text[++i];
      else if (c == '"') quoted = false;
      continue;
    }
    if (c == '"') quoted = true;
    else if (c == '(' || c == '{' || c == '[') {
      if (++depth > kMaxJsonDepth) malformed("nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    } else if (c == ')' || c == '}' || c == ']') {
      if (--depth < 0) malformed("unbalanced parentheses in \"" + std::string(text) + "\"");
    } else if (c == ',' && depth == 0) {
      parts.push_back(cur);
      cur.clear();
      continue;
    }
    cur += c;
  }
  if (quoted || depth != 0) malformed("unbalanced quotes or parentheses in \"" + std::string(text) + "\"");
  parts.push_back(cur);
  return parts;
}

// A plain or double-quoted value.
std::string unquote(std::string_view raw) {
  std::string s = trimFilterText(raw);
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') {
    std::string out;
    for (std::size_t i = 1; i + 1 < s.size(); ++i) {
      if (s[i] == '\\' && i + 2 < s.size()) ++i;
      out += s[i];
    }
    return out;
  }
  return s;
}

bool needsQuotes(std::string_view v) {
  if (v.empty() || v == "null") return true;  // a bare null in a list stands for NULL
  for (char c : v)
    if (c == ',' || c == '.' || c == ':' || c == '(' || c == ')' || c == '"' || c == '\\' || c == '{' || c == '}')
      return true;
  return v.front() == ' ' || v.back() == ' ';
}

std::string quoteIfNeeded(std::string_view v) {
  if (!needsQuotes(v)) return std::string(v);
  std::string out = "\"";
  for (char c : v) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

std::string scalarText(const Json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return "null";
  return v.dump();
}

Json parseListValue(std::string_view raw, char open, char close) {
  std::string s = trimFilterText(raw);
  if (s.size() < 2 || s.front() != open || s.back() != close) malformed("expected a list in \"" + s + "\"");
  Json list = Json::array();
  const std::string inner = s.substr(1, s.size() - 2);
  if (trimFilterText(inner).empty()) return list;
  for (const auto& part : splitTop(inner)) {
    if (open == '(' && trimFilterText(part) == "null") list.push_back(nullptr);  // in.(a,null): NULL, "null": the text
    else list.push_back(unquote(part));
  }
  return list;
}

Filter parseCondition(const std::string& column, std::string_view rest) {
  bool negate = false;
  if (rest.starts_with("not.")) {
    negate = true;
    rest.remove_prefix(4);
  }
  const auto dot = rest.find('.');
  if (dot == std::string_view::npos) malformed("missing operator in \"" + std::string(rest) + "\"");
  const auto op = filterOpFromCode(rest.substr(0, dot));
  if (!op) malformed("unknown operator \"" + std::string(rest.substr(0, dot)) + "\"");
  const std::string_view raw = rest.substr(dot + 1);
  Json value;
  switch (*op) {
    case FilterOp::is: {
      const std::string v = trimFilterText(raw);
      if (v == "null" || v == "unknown") value = nullptr;
      else if (v == "true") value = true;
      else if (v == "false") value = false;
      else malformed("is. takes null, true, false or unknown, not \"" + v + "\"");
      break;
    }
    case FilterOp::in:
      value = parseListValue(raw, '(', ')');
      break;
    case FilterOp::contains:
    case FilterOp::containedBy:
    case FilterOp::overlaps: {
      std::string v = trimFilterText(raw);
      if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = unquote(v);  // a quoted JSON value
      if (auto parsed = parseJson(v); parsed && (parsed->is_object() || parsed->is_array())) value = *parsed;
      else value = parseListValue(v, '{', '}');
      break;
    }
    default:
      value = unquote(raw);
  }
  Filter f = Filter::where(column, *op, std::move(value));
  return negate ? Filter::negated(std::move(f)) : f;
}

Filter parseItem(const std::string& rawItem) {
  std::string item = trimFilterText(rawItem);
  if (item.empty()) malformed("empty filter");
  bool negate = false;
  std::string_view v = item;
  if (v.starts_with("not.")) {
    negate = true;
    v.remove_prefix(4);
  }
  for (std::string_view group : {std::string_view("and("), std::string_view("or(")}) {
    if (v.starts_with(group)) {
      if (v.back() != ')') malformed("missing \")\" in \"" + item + "\"");
      auto parts = parseFilterTree(v.substr(group.size(), v.size() - group.size() - 1));
      Filter f = group[0] == 'a' ? Filter::allOf(std::move(parts)) : Filter::anyOf(std::move(parts));
      return negate ? Filter::negated(std::move(f)) : f;
    }
  }
  // column.[not.]op.value; "not." before a column negates too
  const auto dot = item.find('.', negate ? 4 : 0);
  if (dot == std::string::npos) malformed("missing operator in \"" + item + "\"");
  const std::string column = item.substr(negate ? 4 : 0, dot - (negate ? 4 : 0));
  if (column.empty()) malformed("missing column in \"" + item + "\"");
  Filter f = parseCondition(column, std::string_view(item).substr(dot + 1));
  return negate ? Filter::negated(std::move(f)) : f;
}

std::string listText(const Json& v, char open, char close) {
  std::string out(1, open);
  bool first = true;
  if (v.is_array()) {
    for (const auto& e : v) {
      if (!first) out += ',';
      first = false;
      out += quoteIfNeeded(scalarText(e));
    }
  } else {
    out += quoteIfNeeded(scalarText(v));
  }
  return out + close;
}

// The hosted service reads every "*" of a LIKE pattern as "%", an escaped one too, so a pattern
// holding an escaped "*" goes out as the same match written as an anchored regular expression
// (match/imatch): "%" and unescaped "*" as ".*", "_" as ".", every other character literally.
bool holdsEscapedStar(std::string_view pattern) {
  for (std::size_t i = 0; i + 1 < pattern.size(); ++i) {
    if (pattern[i] != '\\') continue;
    if (pattern[i + 1] == '*') return true;
    ++i;
  }
  return false;
}

std::string likeAsRegex(std::string_view pattern) {
  std::string out = "^";
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (c == '\\' && i + 1 < pattern.size()) {
      c = pattern[++i];
    } else if (c == '%' || c == '*') {
      out += ".*";
      continue;
    } else if (c == '_') {
      out += '.';
      continue;
    }
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x80 && !std::isalnum(u)) out += '\\';  // a backslash before any other character keeps it literal
    out += c;
  }
  return out + "$";
}

std::string treeItem(const Filter& given) {
  const Filter f = restForm(given);
  switch (f.kind) {
    case Filter::Kind::condition:
      return f.column + "." + conditionValueText(f);
    case Filter::Kind::all:
      return "and(" + filterTreeText(f.children) + ")";
    case Filter::Kind::any:
      return "or(" + filterTreeText(f.children) + ")";
    case Filter::Kind::negate: {
      const Filter& inner = f.children.at(0);
      if (inner.kind == Filter::Kind::condition) return inner.column + ".not." + conditionValueText(inner);
      return "not." + treeItem(inner);
    }
  }
  return {};
}

}  // namespace

std::string_view filterOpCode(FilterOp op) {
  for (const auto& [o, code] : kOps)
    if (o == op) return code;
  return "eq";
}

std::optional<FilterOp> filterOpFromCode(std::string_view code) {
  for (const auto& [o, c] : kOps)
    if (c == code) return o;
  return std::nullopt;
}

Filter Filter::where(std::string column, FilterOp op, Json value) {
  Filter f;
  f.kind = Kind::condition;
  f.column = std::move(column);
  f.op = op;
  f.value = std::move(value);
  return f;
}
Filter Filter::allOf(std::vector<Filter> parts) {
  Filter f;
  f.kind = Kind::all;
  f.children = std::move(parts);
  return f;
}
Filter Filter::anyOf(std::vector<Filter> parts) {
  Filter f;
  f.kind = Kind::any;
  f.children = std::move(parts);
  return f;
}
Filter Filter::negated(Filter inner) {
  Filter f;
  f.kind = Kind::negate;
  f.children.push_back(std::move(inner));
  return f;
}

Filter restForm(Filter f) {
  for (auto& child : f.children) child = restForm(std::move(child));
  if (f.kind == Filter::Kind::negate && f.children.at(0).kind == Filter::Kind::negate)
    return std::move(f.children[0].children.at(0));
  if (f.kind == Filter::Kind::condition && f.op == FilterOp::in && f.value.is_array()) {
    Json rest = Json::array();
    bool null = false;
    for (const auto& v : f.value) {
      if (v.is_null()) null = true;
      else rest.push_back(v);
    }
    if (null) {
      Filter isNull = Filter::where(f.column, FilterOp::is, nullptr);
      if (rest.empty()) return isNull;
      return Filter::anyOf({Filter::where(f.column, FilterOp::in, std::move(rest)), std::move(isNull)});
    }
  }
  return f;
}

std::string likeLiteral(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\\' || c == '%' || c == '_' || c == '*') out += '\\';
    out += c;
  }
  return out;
}

std::vector<Filter> parseFilterTree(std::string_view text) {
  std::vector<Filter> out;
  for (const auto& part : splitTop(text)) out.push_back(parseItem(part));
  return out;
}

std::string filterTreeText(const std::vector<Filter>& filters) {
  std::string out;
  for (const auto& f : filters) {
    if (!out.empty()) out += ',';
    out += treeItem(f);
  }
  return out;
}

std::string conditionValueText(const Filter& f, bool quoteScalars) {
  if (f.kind == Filter::Kind::negate) return "not." + conditionValueText(f.children.at(0), quoteScalars);
  const std::string op(filterOpCode(f.op));
  switch (f.op) {
    case FilterOp::is:
      return op + "." + (f.value.is_boolean() ? (f.value.get<bool>() ? "true" : "false") : f.value.is_null() ? "null" : scalarText(f.value));
    case FilterOp::in:
      return op + "." + listText(f.value, '(', ')');
    case FilterOp::contains:
    case FilterOp::containedBy:
    case FilterOp::overlaps:
      if (f.value.is_object()) return op + "." + (quoteScalars ? quoteIfNeeded(f.value.dump()) : f.value.dump());
      return op + "." + listText(f.value, '{', '}');
    case FilterOp::like:
    case FilterOp::ilike:
      if (f.value.is_string() && holdsEscapedStar(f.value.get_ref<const std::string&>())) {
        const std::string regex = likeAsRegex(f.value.get_ref<const std::string&>());
        return (f.op == FilterOp::like ? "match." : "imatch.") + (quoteScalars ? quoteIfNeeded(regex) : regex);
      }
      [[fallthrough]];
    default:
      return op + "." + (quoteScalars ? quoteIfNeeded(scalarText(f.value)) : scalarText(f.value));
  }
}

// ---- select lists ----

namespace {

std::vector<SelectItem> parseSelectItems(std::string_view text);

SelectItem parseSelectItem(const std::string& raw) {
  std::string item = trimFilterText(raw);
  if (item.empty()) throw BackendException(BackendException::Kind::client, "Empty item in column list", 400, "PGRST100");
  SelectItem out;
  if (item == "*") {
    out.kind = SelectItem::Kind::star;
    out.name = "*";
    return out;
  }
  const auto paren = item.find('(');
  std::string head = trimFilterText(paren == std::string::npos ? item : item.substr(0, paren));
  if (const auto colon = head.find(':'); colon != std::string::npos && head.compare(colon, 2, "::") != 0) {
    out.alias = trimFilterText(head.substr(0, colon));
    head = trimFilterText(head.substr(colon + 1));
  }
  if (paren == std::string::npos) {
    if (const auto cast = head.find("::"); cast != std::string::npos) head = head.substr(0, cast);
    out.kind = SelectItem::Kind::column;
    out.name = head;
  } else {
    if (item.back() != ')')
      throw BackendException(BackendException::Kind::client, "Missing \")\" in column list: " + item, 400, "PGRST100");
    out.kind = SelectItem::Kind::embed;
    std::string_view h = head;
    auto bang = h.find('!');
    out.name = trimFilterText(h.substr(0, bang));
    while (bang != std::string_view::npos) {
      h.remove_prefix(bang + 1);
      bang = h.find('!');
      const std::string mod = trimFilterText(h.substr(0, bang));
      if (mod == "inner") out.inner = true;
      else if (mod != "left") out.hint = mod;
    }
    out.children = parseSelectItems(std::string_view(item).substr(paren + 1, item.size() - paren - 2));
  }
  if (out.name.empty()) throw BackendException(BackendException::Kind::client, "Empty name in column list: " + item, 400, "PGRST100");
  return out;
}

std::vector<SelectItem> parseSelectItems(std::string_view text) {
  std::vector<SelectItem> out;
  if (trimFilterText(text).empty()) {
    SelectItem star;
    star.kind = SelectItem::Kind::star;
    star.name = "*";
    out.push_back(star);
    return out;
  }
  for (const auto& part : splitTop(text)) out.push_back(parseSelectItem(part));
  return out;
}

}  // namespace

std::vector<SelectItem> parseSelect(std::string_view text) {
  try {
    return parseSelectItems(text);
  } catch (const BackendException&) {
    throw;
  }
}

std::string compactSelect(std::string_view text) {
  std::string out;
  bool quoted = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    if (!quoted && (c == ' ' || c == '\n' || c == '\t' || c == '\r')) continue;
    out += c;
  }
  return out;
}

}  // namespace grv

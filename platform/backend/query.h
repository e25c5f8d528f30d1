#pragma once
// The shape of a table request, shared by both backends: filters as a tree, ordering,
// paging, the requested columns (with embedded relations) and the write's values.
//
// Filter text: or_()/and_() take the filter-tree text of the hosted REST layer:
//   "status.eq.active,and(size.gt.10,name.ilike.*bed*),not.is_public.is.true"
// Values that hold "," "." ":" "(" ")" or a double quote are written in double quotes
// ("name.eq.\"a,b\""), with \" and \\ inside.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/json.h"

namespace grv {

enum class FilterOp { eq, neq, gt, gte, lt, lte, like, ilike, is, in, contains, containedBy, overlaps };

// "eq", "neq", ... "cs", "cd", "ov"; fromCode gives nullopt for an unknown operator.
std::string_view filterOpCode(FilterOp op);
std::optional<FilterOp> filterOpFromCode(std::string_view code);

struct Filter {
  enum class Kind { condition, all, any, negate };
  Kind kind = Kind::condition;
  std::string column;
  FilterOp op = FilterOp::eq;
  Json value;                     // condition: the value (a list for in, a list or map for cs/cd/ov)
  std::vector<Filter> children;   // all/any: the parts; negate: exactly one

  static Filter where(std::string column, FilterOp op, Json value);
  static Filter allOf(std::vector<Filter> parts);
  static Filter anyOf(std::vector<Filter> parts);
  static Filter negated(Filter inner);
  bool operator==(const Filter&) const = default;
};

// Semantics shared by both backends:
//   - is.true / is.false compare null-safely: not.is.true keeps the rows whose value is NULL;
//   - a null in an in-list matches NULL: in.(a,null) is "= a or is null", and its negation keeps
//     neither (in filter text, a bare null is NULL, a quoted "null" the text);
//   - a negation of a negation is the filter itself;
//   - a column "relation.column" filters the rows embedded under that relation (its key in the
//     column list), as the hosted service does; with !inner it also filters the outer rows;
//   - like/ilike patterns: "%" and its alias "*" match any run of characters, "_" one character,
//     and "\" makes the next character match only itself ("\*" a star; text from users goes in
//     through likeLiteral). The hosted form of a pattern with "\*" is the same match as an
//     anchored regular expression (match/imatch), since the service reads every "*" as "%".
//
// Parses filter-tree text (the inside of or=(...)); throws BackendException (kind client)
// on malformed text. Values stay text, except: is.null/true/false give null/true/false,
// in.(a,b) a list of texts (a bare null: null), cs/cd/ov.{a,b} a list of texts and
// cs/cd.{"k":1} (or, quoted, "{\"k\":1}") a map.
std::vector<Filter> parseFilterTree(std::string_view text);
// Text that a like/ilike pattern matches literally: "\", "%", "_" and "*" escaped with "\".
std::string likeLiteral(std::string_view text);
// The same filter in the form the hosted REST layer can express: double negations removed, a
// null in an in-list written as an is.null alternative.
Filter restForm(Filter f);
// Writes filters back as filter-tree text (in rest form, quoting values that need it, JSON
// objects included).
std::string filterTreeText(const std::vector<Filter>& filters);
// The value part of a condition in the hosted query-string form, e.g. "eq.5", "in.(1,2)",
// "is.null", "cs.{a,b}", "not.eq.5" for a negated condition.
// quoteScalars: quote a single value that holds reserved characters (needed inside filter
// trees, not as a query-string parameter of its own).
std::string conditionValueText(const Filter& condition, bool quoteScalars = true);

struct OrderSpec {
  std::string column;
  bool ascending = true;
  std::optional<bool> nullsFirst;  // none: the database default (last when ascending, first when descending)
  bool operator==(const OrderSpec&) const = default;
};

// One item of a column list: a column (optionally renamed), "*", or an embedded relation.
struct SelectItem {
  enum class Kind { star, column, embed };
  Kind kind = Kind::column;
  std::string name;    // column or related table
  std::string alias;   // key in the result (empty: name)
  std::string hint;    // embed: the foreign-key column after "!" (empty: found from the declared keys)
  bool inner = false;  // embed "!inner": rows without a related row are left out
  std::vector<SelectItem> children;  // embed: its own column list
  std::string key() const { return alias.empty() ? name : alias; }
};
// Parses "*, users!user_id(nickname), tasks:noteTasks (*)"; throws BackendException (client) on malformed text.
std::vector<SelectItem> parseSelect(std::string_view text);
// The column list without blanks outside double quotes, as sent in the query string.
std::string compactSelect(std::string_view text);

struct QuerySpec {
  enum class Action { select, insert, upsert, update, remove };
  enum class Shape { many, single, maybeSingle };

  std::string table;
  Action action = Action::select;
  std::string columns = "*";   // select: what to read; writes: what to return
  bool returning = false;      // writes: return the written rows
  std::vector<Filter> filters; // all must hold
  std::vector<OrderSpec> orders;
  std::optional<std::int64_t> limit;
  std::optional<std::int64_t> offset;
  Shape shape = Shape::many;
  bool count = false;          // exact count of the matching rows
  Json values;                 // insert/upsert: a map or a list of maps; update: a map
  // insert/upsert of a list whose rows have different keys: every key, in first-seen order. A
  // row takes the column default for a key it lacks (also when an upsert updates a row). Set
  // by TableQuery; the hosted service refuses such a list without it ("PGRST102"), and so
  // does the embedded backend's runQuery (its query() for handlers takes each row as it is).
  std::vector<std::string> writeColumns;
  std::string onConflict;      // upsert: the conflict columns, comma separated (empty: the primary key)
  bool ignoreDuplicates = false;
};

struct QueryResult {
  Json data;                          // rows (a list), one row (single), a row or null (maybeSingle)
  std::optional<std::int64_t> count;  // when asked for
};

}  // namespace grv

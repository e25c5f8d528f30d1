#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "backend_test_support.h"
#include "platform/backend/embedded_backend.h"
#include "platform/json/deep_json_support.h"

using namespace grv;
using grv::testing::run;

namespace {

// A small schema: gardens owned by users, plants owned through their garden, tasks of
// notes, and public user profiles.
void declareSchema(EmbeddedBackend& b) {
  b.declareTable(TableDef("users").key("id", ColumnType::uuid, ColumnDef::Default::none).col("nickname", ColumnType::text).readableByAll());
  b.declareTable(TableDef("gardens")
                     .key("id")
                     .col("name", ColumnType::text)
                     .required()
                     .col("size", ColumnType::integer)
                     .col("rating", ColumnType::real)
                     .col("is_public", ColumnType::boolean, ColumnDef::Default::value, false)
                     .col("tags", ColumnType::json)
                     .col("created_at", ColumnType::timestamp, ColumnDef::Default::now)
                     .ref("user_id", ColumnType::uuid, "users")
                     .ownedBy("user_id")
                     .check("gardens_size_check", [](const Json& row) {
                       return row["size"].is_null() || row["size"].get<std::int64_t>() >= 0;
                     }));
  b.declareTable(TableDef("gardenPlants")
                     .key("id")
                     .ref("garden_id", ColumnType::integer, "gardens")
                     .col("nickname", ColumnType::text)
                     .ownedThrough("garden_id", "gardens"));
  b.declareTable(TableDef("notes").key("id").owner("user_id").col("title", ColumnType::text));
  b.declareTable(TableDef("noteTasks").key("id").ref("note_id", ColumnType::integer, "notes").col("done", ColumnType::boolean)
                     .ownedThrough("note_id", "notes"));
}

struct Fixture {
  FakeScheduler time;
  std::unique_ptr<EmbeddedBackend> b = EmbeddedBackend::inMemory(time);
  std::string alice, bob;

  Fixture() {
    declareSchema(*b);
    alice = signUp("alice@example.org");
    bob = signUp("bob@example.org");
    run(b->auth().signInWithPassword("alice@example.org", "secret-1"));
  }
  std::string signUp(const std::string& email) {
    auto r = run(b->auth().signUp(email, "secret-1"));
    const std::string id = r.user->id;
    QuerySpec profile;
    profile.table = "users";
    profile.action = QuerySpec::Action::insert;
    profile.values = {{"id", id}, {"nickname", email.substr(0, email.find('@'))}};
    b->query(CallContext{std::nullopt, false, true}, profile);
    return id;
  }
  void as(const std::string& email) { run(b->auth().signInWithPassword(email, "secret-1")); }
};

std::vector<std::int64_t> ids(const Json& rows) {
  std::vector<std::int64_t> out;
  for (const auto& r : rows) out.push_back(r["id"].get<std::int64_t>());
  return out;
}

}  // namespace

TEST(EmbeddedBackend, FiltersOrderingAndPagingFollowTheHostedSemantics) {
  Fixture f;
  auto& b = *f.b;
  run(b.from("gardens")
          .insert(Json::array({
              {{"name", "Alpha bed"}, {"size", 10}, {"rating", 1.5}, {"is_public", true}, {"tags", {"herbs", "sun"}}},
              {{"name", "beta Bed"}, {"size", 20}, {"rating", nullptr}, {"tags", {"shade"}}},
              {{"name", "Gamma, the third"}, {"size", nullptr}, {"rating", 3.0}, {"tags", Json::array()}},
              {{"name", "Delta"}, {"size", 40}, {"rating", 2.0}, {"is_public", true}, {"tags", {"sun"}}},
          }))
          .execute());
  run(b.from("gardenPlants").insert(Json::array({{{"garden_id", 2}}, {{"garden_id", 4}}, {{"garden_id", 4}}})).execute());

  struct Case {
    const char* name;
    std::function<TableQuery(TableQuery)> q;
    std::vector<std::int64_t> expected;
  };
  const std::vector<Case> cases = {
      {"eq", [](TableQuery q) { return std::move(q.eq("size", 20)); }, {2}},
      {"eq with number as text", [](TableQuery q) { return std::move(q.eq("size", "20")); }, {2}},
      {"neq skips null", [](TableQuery q) { return std::move(q.neq("size", 20)); }, {1, 4}},
      {"gt", [](TableQuery q) { return std::move(q.gt("size", 10)); }, {2, 4}},
      {"gte", [](TableQuery q) { return std::move(q.gte("size", 20)); }, {2, 4}},
      {"lt", [](TableQuery q) { return std::move(q.lt("rating", 2.0)); }, {1}},
      {"lte", [](TableQuery q) { return std::move(q.lte("rating", 2.0)); }, {1, 4}},
      {"like is case-sensitive", [](TableQuery q) { return std::move(q.like("name", "%Bed")); }, {2}},
      {"like with star", [](TableQuery q) { return std::move(q.like("name", "*bed")); }, {1}},
      {"ilike", [](TableQuery q) { return std::move(q.ilike("name", "%BED%")); }, {1, 2}},
      {"is null", [](TableQuery q) { return std::move(q.is("size", nullptr)); }, {3}},
      {"is true", [](TableQuery q) { return std::move(q.is("is_public", true)); }, {1, 4}},
      {"in", [](TableQuery q) { return std::move(q.in("size", {10, 40, 99})); }, {1, 4}},
      {"in empty", [](TableQuery q) { return std::move(q.in("size", Json::array())); }, {}},
      {"contains", [](TableQuery q) { return std::move(q.contains("tags", {"sun"})); }, {1, 4}},
      {"contained by", [](TableQuery q) { return std::move(q.containedBy("tags", {"sun", "shade"})); }, {2, 3, 4}},
      {"overlaps", [](TableQuery q) { return std::move(q.overlaps("tags", {"shade", "herbs"})); }, {1, 2}},
      {"or with nested and", [](TableQuery q) { return std::move(q.or_("size.eq.10,and(rating.gte.2,is_public.is.true)")); }, {1, 4}},
      {"or with quoted value", [](TableQuery q) { return std::move(q.or_("name.eq.\"Gamma, the third\",size.eq.20")); }, {2, 3}},
      {"or with in list", [](TableQuery q) { return std::move(q.or_("size.in.(20,40),name.ilike.*alpha*")); }, {1, 2, 4}},
      {"not", [](TableQuery q) { return std::move(q.not_("is_public", FilterOp::is, true)); }, {2, 3}},
      {"negated in tree (null is not true)", [](TableQuery q) { return std::move(q.or_("size.not.eq.10,not.and(rating.gt.0,size.gt.0)")); }, {2, 4}},
      {"match", [](TableQuery q) { return std::move(q.match({{"size", 40}, {"is_public", true}})); }, {4}},
      {"order desc puts nulls first", [](TableQuery q) { return std::move(q.order("size", false)); }, {3, 4, 2, 1}},
      {"order asc puts nulls last", [](TableQuery q) { return std::move(q.order("rating")); }, {1, 4, 3, 2}},
      {"order nulls first", [](TableQuery q) { return std::move(q.order("rating", true, true)); }, {2, 1, 4, 3}},
      {"limit", [](TableQuery q) { return std::move(q.order("id").limit(2)); }, {1, 2}},
      {"range", [](TableQuery q) { return std::move(q.order("id").range(1, 2)); }, {2, 3}},
      {"inner embed filters before limit",
       [](TableQuery q) { return std::move(q.select("id, gardenPlants!inner(id)").order("id").limit(1)); }, {2}},
      {"inner embed filters before range",
       [](TableQuery q) { return std::move(q.select("id, gardenPlants!inner(id)").order("id").range(1, 5)); }, {4}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto q = c.q(b.from("gardens").select("id"));
    if (q.spec().orders.empty()) q.order("id");
    EXPECT_EQ(ids(run(q.execute())), c.expected);
  }
  auto innerCount = run(b.from("gardens").select("id, gardenPlants!inner(id)").limit(1).executeWithCount());
  EXPECT_EQ(innerCount.count, 2);
  // a value that looks like SQL is only a value
  EXPECT_TRUE(run(b.from("gardens").select().eq("name", "x' OR 1=1 --").execute()).empty());
}

TEST(EmbeddedBackend, SingleCountAndErrors) {
  Fixture f;
  auto& b = *f.b;
  run(b.from("gardens").insert(Json::array({{{"name", "A"}}, {{"name", "B"}}})).execute());
  EXPECT_EQ(run(b.from("gardens").select("name").eq("name", "A").single())["name"], "A");
  EXPECT_TRUE(run(b.from("gardens").select().eq("name", "none").maybeSingle()).is_null());
  auto code = [&](auto fn) -> std::string {
    try {
      fn();
    } catch (const BackendException& e) {
      return e.code().value_or("");
    }
    return "no error";
  };
  EXPECT_EQ(code([&] { run(b.from("gardens").select().single()); }), "PGRST116");
  EXPECT_EQ(code([&] { run(b.from("gardens").select().eq("name", "none").single()); }), "PGRST116");
  EXPECT_EQ(code([&] { run(b.from("gardens").select().maybeSingle()); }), "PGRST116");
  EXPECT_EQ(code([&] { run(b.from("gardens").select().eq("nope", 1).execute()); }), "42703");
  EXPECT_EQ(code([&] { run(b.from("gardens").select("id, nope").execute()); }), "42703");
  EXPECT_EQ(code([&] { run(b.from("nope").select().execute()); }), "42P01");
  EXPECT_EQ(code([&] { run(b.from("gardens").insert({{"name", "x"}, {"nope", 1}}).execute()); }), "PGRST204");
  EXPECT_EQ(code([&] { run(b.from("gardens").select().eq("size", "ten").execute()); }), "22P02");
  EXPECT_EQ(code([&] { run(b.from("gardens").insert({{"size", 3}}).execute()); }), "23502");
  EXPECT_EQ(code([&] { run(b.from("gardens").select().or_("size.eq.(1").execute()); }), "PGRST100");
  try {
    run(b.from("gardens").insert({{"name", "x"}, {"size", -1}}).execute());
    FAIL();
  } catch (const BackendException& e) {
    EXPECT_EQ(e.code(), "23514");
    EXPECT_NE(e.message().find("gardens_size_check"), std::string::npos);
  }
  auto counted = run(b.from("gardens").select("id").limit(1).executeWithCount());
  EXPECT_EQ(counted.count, 2);
  EXPECT_EQ(counted.data.size(), 1u);

  b.failNext("gardens", 1, BackendException::service(500, "57014", "canceling statement due to statement timeout"));
  EXPECT_EQ(code([&] { run(b.from("gardens").select().execute()); }), "57014");
  EXPECT_EQ(run(b.from("gardens").select().execute()).size(), 2u);
}

TEST(EmbeddedBackend, WritesReturnRowsUpsertOnConflictAndUpdateOfNothing) {
  Fixture f;
  auto& b = *f.b;
  Json made = run(b.from("gardens").insert({{"name", "Bed"}, {"tags", {"a"}}}).select().single());
  EXPECT_EQ(made["user_id"], f.alice);                       // owner filled in
  EXPECT_EQ(made["is_public"], false);                       // declared default
  EXPECT_EQ(made["created_at"], "2024-01-01T00:00:00.000000+00:00");
  EXPECT_EQ(made["tags"], Json({"a"}));
  const auto id = made["id"].get<std::int64_t>();

  Json up = run(b.from("gardens").upsert(Json::array({{{"id", id}, {"name", "Bed 2"}}, {{"name", "New"}}})).select("id,name,tags").execute());
  ASSERT_EQ(up.size(), 2u);
  EXPECT_EQ(up[0], Json({{"id", id}, {"name", "Bed 2"}, {"tags", {"a"}}}));  // merged: tags kept
  EXPECT_EQ(up[1]["name"], "New");
  EXPECT_EQ(run(b.from("gardens").upsert({{"id", id}, {"name", "ignored"}}, "id", true).select().execute()).size(), 0u);
  EXPECT_EQ(run(b.from("gardens").select("name").eq("id", id).single())["name"], "Bed 2");

  EXPECT_TRUE(run(b.from("gardens").update({{"name", "x"}}).eq("id", 999).select().execute()).empty());
  Json changed = run(b.from("gardens").update({{"name", "Renamed"}}).eq("id", id).select("name").execute());
  EXPECT_EQ(changed, Json::array({{{"name", "Renamed"}}}));
  Json removed = run(b.from("gardens").remove().eq("id", id).select("id").execute());
  EXPECT_EQ(ids(removed), std::vector<std::int64_t>{id});
  EXPECT_TRUE(run(b.from("gardens").select().eq("id", id).maybeSingle()).is_null());
}

TEST(EmbeddedBackend, EmbeddedSelectsFollowForeignKeysBothWays) {
  Fixture f;
  auto& b = *f.b;
  const auto note = run(b.from("notes").insert({{"title", "Spring"}}).select("id").single())["id"];
  run(b.from("noteTasks").insert(Json::array({{{"note_id", note}, {"done", true}}, {{"note_id", note}, {"done", false}}})).execute());
  run(b.from("notes").insert({{"title", "Empty"}}).execute());
  run(b.from("gardens").insert({{"name", "G"}}).execute());

  Json notes = run(b.from("notes").select("title, noteTasks (done)").order("id").execute());
  EXPECT_EQ(notes, Json::parse(R"([{"title":"Spring","noteTasks":[{"done":true},{"done":false}]},{"title":"Empty","noteTasks":[]}])"));
  Json inner = run(b.from("notes").select("title, tasks:noteTasks!inner(done)").execute());
  ASSERT_EQ(inner.size(), 1u);
  EXPECT_EQ(inner[0]["tasks"].size(), 2u);

  Json gardens = run(b.from("gardens").select("*, users!user_id(nickname)").single());
  EXPECT_EQ(gardens["users"], Json({{"nickname", "alice"}}));
  EXPECT_EQ(gardens["name"], "G");
}

TEST(EmbeddedBackend, RowsBelongToTheirOwner) {
  Fixture f;
  auto& b = *f.b;
  const auto garden = run(b.from("gardens").insert({{"name", "Alice's"}}).select("id").single())["id"];
  run(b.from("gardenPlants").insert({{"garden_id", garden}, {"nickname", "Tomato"}}).execute());

  f.as("bob@example.org");
  EXPECT_TRUE(run(b.from("gardens").select().execute()).empty());
  EXPECT_TRUE(run(b.from("gardenPlants").select().execute()).empty());
  EXPECT_TRUE(run(b.from("gardens").update({{"name", "Bob's now"}}).eq("id", garden).select().execute()).empty());
  EXPECT_TRUE(run(b.from("gardens").remove().eq("id", garden).select().execute()).empty());
  auto refused = [&](TableQuery q) {
    try {
      run(q.execute());
    } catch (const BackendException& e) {
      return e.code() == "42501";
    }
    return false;
  };
  EXPECT_TRUE(refused(std::move(b.from("gardens").insert({{"name", "fake"}, {"user_id", f.alice}}))));
  EXPECT_TRUE(refused(std::move(b.from("gardens").upsert({{"id", garden}, {"name", "taken"}}))));
  EXPECT_TRUE(refused(std::move(b.from("gardenPlants").insert({{"garden_id", garden}, {"nickname", "weed"}}))));
  const auto bobs = run(b.from("gardens").insert({{"name", "Bob's"}}).select("id").single())["id"];
  EXPECT_TRUE(refused(std::move(b.from("gardens").update({{"user_id", f.alice}}).eq("id", bobs))));

  f.as("alice@example.org");
  EXPECT_EQ(run(b.from("gardens").select("name").single())["name"], "Alice's");
  EXPECT_EQ(run(b.from("gardenPlants").select("nickname").single())["nickname"], "Tomato");

  run(b.auth().signOut());
  try {
    run(b.from("gardens").select().execute());
    FAIL();
  } catch (const BackendException& e) {
    EXPECT_EQ(e.code(), "42501");
    EXPECT_NE(e.message().find("permission denied for table"), std::string::npos);
  }
  // a guest owns rows like any user, and only its own
  run(b.auth().signInAnonymously());
  EXPECT_TRUE(b.auth().currentUser()->isAnonymous);
  EXPECT_TRUE(run(b.from("gardens").select().execute()).empty());
  run(b.from("notes").insert({{"title", "Guest note"}}).execute());
  EXPECT_EQ(run(b.from("notes").select("title").execute()).size(), 1u);
}

TEST(EmbeddedBackend, ARequestPastTheStatementTimeoutIsCancelledAndChangesNothing) {
  QTemporaryDir dir;
  const std::string file = dir.filePath("backend.sqlite").toStdString();
  FakeScheduler time;
  auto open = [&](int timeoutMs) {
    EmbeddedOptions o;
    o.databasePath = file;
    o.storageDir = dir.path().toStdString();
    o.statementTimeout = std::chrono::milliseconds(timeoutMs);
    auto backend = std::make_unique<EmbeddedBackend>(time, o);
    backend->declareTable(TableDef("words").key("id").col("text", ColumnType::text).readableByAll());
    return backend;
  };
  Json many = Json::array();
  for (int i = 0; i < 3000; ++i) many.push_back({{"text", "word number " + std::to_string(i)}});
  const CallContext system{std::nullopt, false, true};
  QuerySpec fill;
  fill.table = "words";
  fill.action = QuerySpec::Action::insert;
  fill.values = many;
  auto unlimited = open(0);
  unlimited->query(system, fill);

  auto limited = open(1);
  QuerySpec slow;
  slow.table = "words";
  std::string tree;
  // g++ 12 reports an impossible memcpy size and overlap inside the inlined string concatenation here
  // (false positives of its string inlining).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wstringop-overflow"
#pragma GCC diagnostic ignored "-Wrestrict"
  for (int i = 0; i < 40; ++i) tree += (i ? "," : "") + std::string("text.ilike.*zz") + std::to_string(i) + "*";
#pragma GCC diagnostic pop
  slow.filters = parseFilterTree(tree);
  slow.filters = {Filter::anyOf(slow.filters)};
  auto codeOf = [&](const QuerySpec& spec) -> std::string {
    try {
      limited->query(system, spec);
    } catch (const BackendException& e) {
      EXPECT_NE(e.toString().find("code: 57014"), std::string::npos);
      return e.code().value_or("");
    }
    return "no error";
  };
  EXPECT_EQ(codeOf(slow), "57014");
  EXPECT_EQ(codeOf(fill), "57014");  // 3,000 more rows cannot be written in 1 ms

  QuerySpec count;
  count.table = "words";
  count.columns = "id";
  count.count = true;
  count.limit = 1;
  EXPECT_EQ(unlimited->query(system, count).count, 3000);  // the cut-short write left nothing behind
}

// Text from users goes into a pattern through likeLiteral and matches only itself: "*" (the
// alias of "%") as "%" and "_" do, and a NUL byte does not end the pattern.
TEST(EmbeddedBackend, LikePatternsMatchEscapedTextLiterally) {
  Fixture f;
  auto& b = *f.b;
  const std::string withNul("nul\0byte", 8);
  run(b.from("gardens")
          .insert(Json::array({{{"name", "Alpha bed"}}, {{"name", "*"}}, {{"name", "50% off"}}, {{"name", "a_b"}},
                               {{"name", "a*b"}}, {{"name", "AXB"}}, {{"name", withNul}}, {{"name", "nul"}}}))
          .execute());
  struct Case {
    std::string text;
    std::vector<std::int64_t> expected;
  };
  const std::vector<Case> cases = {
      {"*", {2, 5}}, {"%", {3}}, {"_", {4}}, {"a*b", {5}}, {std::string("l\0b", 3), {7}}, {"\\", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ids(run(b.from("gardens").select("id").ilike("name", "%" + likeLiteral(c.text) + "%").order("id").execute())),
              c.expected);
  }
  // Unescaped, "*" and "_" stay wildcards.
  EXPECT_EQ(ids(run(b.from("gardens").select("id").ilike("name", "a*b").order("id").execute())), (std::vector<std::int64_t>{4, 5, 6}));
  EXPECT_EQ(ids(run(b.from("gardens").select("id").like("name", "a_b").order("id").execute())), (std::vector<std::int64_t>{4, 5}));
}

// Values nested deeper than JSON from outside may nest are refused before anything copies them.
TEST(EmbeddedBackend, ValuesNestedTooDeepAreRefusedWithAClearError) {
  using grv::testing::nestedListsText;
  using grv::testing::nestedListsValue;
  Fixture f;
  auto& b = *f.b;
  auto deepRow = [] {
    Json row = Json::object();
    row["name"] = "deep";
    row["tags"] = nestedListsValue(100'000);
    return row;
  };
  const std::vector<std::pair<const char*, std::function<void()>>> cases = {
      {"insert", [&] { run(b.from("gardens").insert(deepRow()).execute()); }},
      {"upsert", [&] { run(b.from("gardens").upsert(deepRow()).execute()); }},
      {"update", [&] { run(b.from("gardens").update(deepRow()).eq("id", 1).execute()); }},
      {"filter", [&] { run(b.from("gardens").select().contains("tags", nestedListsValue(100'000)).execute()); }},
      {"match", [&] { run(b.from("gardens").select().match(deepRow()).executeWithCount()); }},
      {"procedure", [&] { run(b.rpc("anything", deepRow())); }},
      {"server function", [&] { run(b.invoke("anything", deepRow())); }},
  };
  for (const auto& [name, call] : cases) {
    SCOPED_TRACE(name);
    try {
      call();
      ADD_FAILURE() << "accepted";
    } catch (const BackendException& e) {
      EXPECT_EQ(e.code(), "PGRST102");
      EXPECT_NE(e.message().find("nested deeper than 256 levels"), std::string::npos) << e.what();
    }
  }
  // Filter text: the value is read by the bounded parser, the tree refused as malformed.
  EXPECT_THROW(run(b.from("gardens").select().or_("tags.cs." + nestedListsText(100'000)).execute()), BackendException);
  std::string tree;
  for (int i = 0; i < 100'000; ++i) tree += "and(";
  tree += "size.eq.1" + std::string(100'000, ')');
  EXPECT_THROW(run(b.from("gardens").select().or_(tree).execute()), BackendException);
  EXPECT_TRUE(run(b.from("gardens").select("id").execute()).empty());

  // 256 levels in all (the row and 255 in its value) are kept and read back whole.
  Json row = Json::object();
  row["name"] = "deepest allowed";
  row["tags"] = nestedListsValue(kMaxJsonDepth - 1);
  const Json sent = row;
  const Json stored = run(b.from("gardens").insert(std::move(row)).select("name, tags").single());
  EXPECT_EQ(stored, sent);
}

TEST(EmbeddedBackend, NullsNegationsJsonAndEmbeddedColumnsFilterAsOnTheHostedService) {
  Fixture f;
  auto& b = *f.b;
  run(b.from("gardens")
          .insert(Json::array({
              {{"name", "One"}, {"size", 10}, {"is_public", true}, {"tags", {{"soil", {{"ph", 6}}}}}},
              {{"name", "Two"}, {"size", nullptr}, {"is_public", false}, {"tags", {{"soil", {{"ph", 7}}}}}},
              {{"name", "Three"}, {"size", 30}, {"is_public", nullptr}, {"tags", nullptr}},
          }))
          .execute());
  run(b.from("gardenPlants")
          .insert(Json::array({{{"garden_id", 1}, {"nickname", "Tomato"}},
                               {{"garden_id", 1}, {"nickname", "Basil"}},
                               {{"garden_id", 3}, {"nickname", "Tomato"}}}))
          .execute());

  struct Case {
    const char* name;
    std::function<TableQuery(TableQuery)> q;
    std::vector<std::int64_t> expected;
  };
  const Filter soil = Filter::where("tags", FilterOp::contains, {{"soil", {{"ph", 6}}}});
  const std::vector<Case> cases = {
      {"not.is.true keeps NULL", [](TableQuery q) { return std::move(q.not_("is_public", FilterOp::is, true)); }, {2, 3}},
      {"not.is.false keeps NULL", [](TableQuery q) { return std::move(q.or_("is_public.not.is.false")); }, {1, 3}},
      {"in with null", [](TableQuery q) { return std::move(q.in("size", {10, nullptr})); }, {1, 2}},
      {"in with null as text", [](TableQuery q) { return std::move(q.or_("size.in.(30,null)")); }, {2, 3}},
      {"not in with null", [](TableQuery q) { return std::move(q.not_("size", FilterOp::in, {10, nullptr})); }, {3}},
      {"double negation", [](TableQuery q) { return std::move(q.filter(Filter::negated(Filter::negated(Filter::where("size", FilterOp::eq, 10))))); }, {1}},
      {"double negation as text", [](TableQuery q) { return std::move(q.or_("not.size.not.eq.10")); }, {1}},
      {"JSON object in or, as the hosted request writes it", [soil](TableQuery q) { return std::move(q.or_(filterTreeText({soil, Filter::where("size", FilterOp::eq, 30)}))); }, {1, 3}},
      {"embedded column with inner", [](TableQuery q) { return std::move(q.select("id, gardenPlants!inner(nickname)").eq("gardenPlants.nickname", "Tomato")); }, {1, 3}},
      {"negated embedded column with inner", [](TableQuery q) { return std::move(q.select("id, gardenPlants!inner(nickname)").not_("gardenPlants.nickname", FilterOp::eq, "Tomato")); }, {1}},
      {"embedded column without inner keeps every row", [](TableQuery q) { return std::move(q.select("id, gardenPlants(nickname)").eq("gardenPlants.nickname", "Basil")); }, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ids(run(c.q(b.from("gardens").select("id")).order("id").execute())), c.expected);
  }
  // the embedded rows themselves are filtered too
  Json plants = run(b.from("gardens").select("id, plants:gardenPlants(nickname)").eq("plants.nickname", "Basil").order("id").execute());
  EXPECT_EQ(plants[0]["plants"], Json::parse(R"([{"nickname":"Basil"}])"));
  EXPECT_EQ(plants[2]["plants"], Json::array());
}

TEST(EmbeddedBackend, RowsOfOneInsertWithDifferentKeysTakeTheDefaultsOfWhatTheyLack) {
  Fixture f;
  auto& b = *f.b;
  Json made = run(b.from("gardens").insert(Json::array({{{"name", "A"}, {"size", 5}}, {{"name", "B"}, {"is_public", true}}}))
                      .select("name, size, is_public").order("name").execute());
  EXPECT_EQ(made, Json::parse(R"([{"name":"A","size":5,"is_public":false},{"name":"B","size":null,"is_public":true}])"));
  // an upsert with every key named sets what a row lacks to its default, as the hosted service does
  const auto a = run(b.from("gardens").select("id").eq("name", "A").single())["id"];
  run(b.from("gardens").upsert(Json::array({{{"id", a}, {"name", "A2"}}, {{"name", "C"}, {"size", 3}}})).execute());
  EXPECT_EQ(run(b.from("gardens").select("name, size").eq("id", a).single()), Json::parse(R"({"name":"A2","size":null})"));

  // a request without the key list (TableQuery always adds it) is refused, as there
  QuerySpec bare;
  bare.table = "gardens";
  bare.action = QuerySpec::Action::insert;
  bare.values = Json::array({{{"name", "D"}}, {{"name", "E"}, {"size", 1}}});
  try {
    run(b.runQuery(bare));
    FAIL();
  } catch (const BackendException& e) {
    EXPECT_EQ(e.code(), "PGRST102");
  }
  EXPECT_TRUE(run(b.from("gardens").select().in("name", {"D", "E"}).execute()).empty());
}

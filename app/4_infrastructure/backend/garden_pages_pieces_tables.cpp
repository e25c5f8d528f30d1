#include "app/4_infrastructure/backend/garden_pages_pieces_tables.h"

#include <algorithm>

#include "app/3_domain/entities/garden.h"
#include "app/3_domain/services/garden_quests.h"
#include "platform/backend/embedded_backend.h"

namespace grv {

namespace {

constexpr std::int64_t kRoadmapCompletionQuibets = 100;

CallContext roadmapRewardSystem() {
  CallContext c;
  c.service = true;
  return c;
}

Json roadmapRewardRows(EmbeddedBackend& backend, std::string table, std::vector<Filter> filters, std::string columns = "*") {
  QuerySpec q;
  q.table = std::move(table);
  q.columns = std::move(columns);
  q.filters = std::move(filters);
  return backend.query(roadmapRewardSystem(), q).data;
}

Json roadmapRewardFlags(const Json& gardenRow) {
  Json roadmap = gardenRow.contains("roadmap") ? gardenRow["roadmap"] : Json();
  if (roadmap.is_string()) roadmap = parseJson(roadmap.get<std::string>()).value_or(Json::object());
  return roadmap.is_object() ? roadmap : Json::object();
}

// The garden as the quest rules see it, from the stored rows alone.
std::optional<Garden> storedQuestGarden(EmbeddedBackend& backend, const Json& gardenRow) {
  const Json& gardenId = gardenRow["id"];
  Json row = gardenRow;
  row.erase("gardenPlants");
  Json roadmap = roadmapRewardFlags(gardenRow);
  row["roadmap"] = roadmap;
  auto garden = Garden::fromMap(row);
  if (!garden) return std::nullopt;
  std::vector<GardenLayer> layers;
  for (const auto& layerRow : roadmapRewardRows(backend, "garden_layers", {Filter::where("garden_id", FilterOp::eq, gardenId)}))
    if (auto layer = GardenLayer::fromJson(layerRow)) layers.push_back(std::move(*layer));
  garden->layers = std::move(layers);
  const Json plants = roadmapRewardRows(backend, "gardenPlants", {Filter::where("garden_id", FilterOp::eq, gardenId)}, "id");
  garden->gardenPlants.assign(plants.size(), GardenPlant{});
  garden->roadmap = std::move(roadmap);
  return std::move(*garden);
}

bool allStoredQuestsDone(const Garden& garden) {
  const GardenQuestSet done = deriveGardenQuests(garden);
  const auto order = gardenQuestOrderFor(garden.gardenType);
  return std::all_of(order.begin(), order.end(), [&done](GardenQuest q) { return done.contains(q); });
}

Json roadmapRewardDenied(const char* error) { return {{"success", false}, {"error", error}}; }

Json claimGardenRoadmapReward(EmbeddedBackend& backend, const CallContext& caller, const Json& params) {
  const Json* gardenId = field(params, "p_garden_id");
  if (!gardenId)
    throw BackendException::service(404, "PGRST202",
                                    "Could not find the function public.claim_garden_roadmap_reward with the given "
                                    "parameters in the schema cache",
                                    std::nullopt, "Call it with p_garden_id.");
  if (!caller.userId) throw BackendException::service(401, "42501", "permission denied for function claim_garden_roadmap_reward");
  if (!gardenId->is_number_integer()) throw BackendException::service(400, "22P02", "invalid garden id " + gardenId->dump());

  Json answer;
  try {
    backend.transaction([&] {
      const Json gardens = roadmapRewardRows(backend, "gardens", {Filter::where("id", FilterOp::eq, *gardenId)});
      if (gardens.empty() || gardens[0]["user_id"] != Json(*caller.userId)) {
        answer = roadmapRewardDenied("not_owner");
        return;
      }
      const Json& gardenRow = gardens[0];
      Json roadmap = roadmapRewardFlags(gardenRow);
      if (!roadmapRewardRows(backend, "garden_roadmap_rewards", {Filter::where("garden_id", FilterOp::eq, *gardenId)}).empty()) {
        answer = roadmapRewardDenied("already_claimed");
        return;
      }
      const auto garden = storedQuestGarden(backend, gardenRow);
      if (!garden || !allStoredQuestsDone(*garden)) {
        answer = roadmapRewardDenied("quests_open");
        return;
      }
      QuerySpec paid;
      paid.table = "garden_roadmap_rewards";
      paid.action = QuerySpec::Action::insert;
      paid.values = {{"garden_id", *gardenId}, {"user_id", *caller.userId}, {"amount", kRoadmapCompletionQuibets}};
      backend.query(roadmapRewardSystem(), paid);

      const Json users = roadmapRewardRows(backend, "users", {Filter::where("id", FilterOp::eq, *caller.userId)}, "quibets");
      const std::int64_t balance =
          !users.empty() && users[0]["quibets"].is_number_integer() ? users[0]["quibets"].get<std::int64_t>() : 0;
      QuerySpec pay;
      pay.table = "users";
      pay.action = QuerySpec::Action::update;
      pay.values = {{"quibets", balance + kRoadmapCompletionQuibets}};
      pay.filters = {Filter::where("id", FilterOp::eq, *caller.userId)};
      backend.query(roadmapRewardSystem(), pay);

      roadmap["reward_claimed"] = true;
      QuerySpec mark;
      mark.table = "gardens";
      mark.action = QuerySpec::Action::update;
      mark.values = {{"roadmap", roadmap}};
      mark.filters = {Filter::where("id", FilterOp::eq, *gardenId)};
      backend.query(roadmapRewardSystem(), mark);
      answer = {{"success", true}, {"quibets_awarded", kRoadmapCompletionQuibets}, {"new_balance", balance + kRoadmapCompletionQuibets}};
    });
  } catch (const BackendException& e) {
    if (e.code() != "23505") throw;
    answer = roadmapRewardDenied("already_claimed");  // a claim that overlapped this one was paid
  }
  return answer;
}

}  // namespace

void declareGardenPagesPiecesTables(EmbeddedBackend& backend) {
  backend.registerRpc("claim_garden_roadmap_reward", claimGardenRoadmapReward);
}

}  // namespace grv

#pragma once
// The garden pages' roadmap reward on the embedded backend: the procedure
// "claim_garden_roadmap_reward" (p_garden_id). It pays the completion reward of a garden's
// roadmap at most once per garden ("garden_roadmap_rewards", declared with the public side of
// gardens), only to the garden's owner and only when every quest of the garden's type is done as
// the quest rules derive them on the stored rows: the garden row with its roadmap flags, its
// layers and its plants (flags alone never complete the roadmap: the house, the plants and the
// explore quest need stored layers or plants). It records "reward_claimed" in the garden's
// roadmap itself. Answers {"success": true, "quibets_awarded", "new_balance"} or
// {"success": false, "error": "not_owner" | "already_claimed" | "quests_open"}.
namespace grv {

class EmbeddedBackend;

// After the garden store's and the garden content's tables.
void declareGardenPagesPiecesTables(EmbeddedBackend& backend);

}  // namespace grv

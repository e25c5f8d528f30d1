#pragma once
// safeStream: one backend table as a stream of snapshots. Each event is the whole list of the
// table's rows that match the filters, as the backend returns them (a JSON list of row maps).
//
// A realtime channel on the table says when to look again: every change on the table, and every
// join after the first (after an outage), leads to one refetch 300 ms after the last of a burst.
// On a flaky connection the picture stays stable:
//   - a failed fetch keeps the last snapshot and is tried again after 3, 6, 12, 24, then every
//     48 s, until one succeeds;
//   - a channel error resubscribes (on a new channel) after the same back-off; an expired token
//     after 3 s, without counting;
//   - a snapshot equal to the last one is not emitted again;
//   - an empty result after a non-empty snapshot is emitted only when a second fetch 800 ms later
//     is empty too.
// Without a signed-in user the stream emits one empty list and ends. The stream allows one
// listener; cancelling it removes the channel and stops every timer. It never emits an error.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/async/scheduler.h"
#include "platform/async/stream.h"
#include "platform/json/json.h"

namespace grv {

class BackendClient;

// Filters applied to every fetch, in order: a list gives "column IN list"; a text starting with
// "in.(" gives "column IN" the integers it lists ("in.(3, 5)"); anything else "column = value".
using SafeStreamFilters = std::vector<std::pair<std::string, Json>>;

Stream<Json> safeStream(std::shared_ptr<BackendClient> client, Scheduler& scheduler, std::string table,
                        std::optional<Json> initial = std::nullopt, SafeStreamFilters filters = {});

// The delay before retry n (1-based): 3 s doubled per retry, at most 48 s from the fifth on.
Duration safeStreamBackoff(int n);

}  // namespace grv

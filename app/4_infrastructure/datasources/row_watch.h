#pragma once
// watchRows: the rows of a backend table that have one column at one value, now and after every
// change of such a row. The rows are read at once, then again whenever the backend announces a
// change of a matching row on a realtime channel; each read is handed to onRows. A read that
// fails goes to onError (when given) and the watch goes on. Dropping the handle leaves the
// channel and stops the deliveries.
#include <functional>
#include <memory>
#include <string>

#include "platform/json/json.h"

namespace grv {

class BackendClient;

using RowWatch = std::shared_ptr<void>;

RowWatch watchRows(std::shared_ptr<BackendClient> client, std::string table, std::string column, Json value,
                   std::function<void(const Json& rows)> onRows,
                   std::function<void(std::exception_ptr)> onError = {});

}  // namespace grv

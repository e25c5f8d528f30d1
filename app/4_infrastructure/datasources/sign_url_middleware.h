#pragma once
// Signed picture addresses for plant rows. Plant photos lie in the private storage bucket
// "plant-images"; a plant row names them only by file name, in eight image columns (each a text
// of names separated by ","). signUrlMiddleWare turns every name into a long-lived signed
// address and writes them into the row under the column's name + "_url", which the plant model
// reads.
//
// Every distinct path is signed once, in batches of 200 (the whole signing is tried once more in
// batches of 50 after a failure); each batch is bounded to 15 s. A name that is already a web
// address (http:// or https://, a public picture) is kept as it is, unsigned. Failures leave the
// rows readable: a path that cannot be signed is left out of its "_url" value, a column that
// holds no text is skipped, and when both signing attempts fail the rows come back with only
// their kept addresses and one error line is logged.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/async/task.h"
#include "platform/json/json_fwd.h"

namespace grv {

class BackendClient;

inline constexpr char kPlantImagesBucket[] = "plant-images";
inline constexpr int kPlantImageUrlSeconds = 315'360'000;  // 3,650 days

// "image_card", "image_bark", "image_habitat", "image_leaf", "image_blossom_feminine",
// "image_blossom_masculine", "image_fruit", "image_fruit_tree"
const std::vector<std::string>& plantImageColumns();

// The storage path of one picture: (row, column, file name) -> path.
using PlantImagePath = std::function<std::string(const Json& row, const std::string& column, const std::string& name)>;
// The row's "id", the column and the file name joined by "/" (17/image_leaf/a.jpg).
std::string plantImagePath(const Json& row, const std::string& column, const std::string& name);

Task<std::vector<Json>> signUrlMiddleWare(std::shared_ptr<BackendClient> client, std::vector<Json> rows,
                                          std::vector<std::string> columns, PlantImagePath path = plantImagePath);

}  // namespace grv

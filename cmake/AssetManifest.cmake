# Writes the asset index: a JSON object whose keys are the paths of every file below ASSET_DIR
# ("assets/<path>"), each with the list of its variants (the file itself).
# cmake -DASSET_DIR=<assets folder> -DOUTPUT=<file> -P AssetManifest.cmake
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${ASSET_DIR} ${ASSET_DIR}/*)
list(SORT files)
set(text "{")
set(separator "")
foreach(file ${files})
  string(REPLACE "\\" "\\\\" key "assets/${file}")
  string(REPLACE "\"" "\\\"" key "${key}")
  string(APPEND text "${separator}\n  \"${key}\": [\"${key}\"]")
  set(separator ",")
endforeach()
string(APPEND text "\n}\n")
file(WRITE ${OUTPUT} "${text}")

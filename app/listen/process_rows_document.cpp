/*
 * Parses the listing text into a JSON tree and reads the rows from it; either step's error is
 * passed on, so a partial list never gets out.
 */
#include "app/listen/process_rows_document.h"

#include "app/formats/json_fields.h"

namespace kelvra::app::listen {

void visit_json_fields(ProcessRow& row, formats::JsonFieldList& fields) {
  // The keys must match those the capture program prints.
  fields.add("id", row.id);
  fields.add("label", row.label);
  fields.add("exe", row.exe);
  fields.add("start_time", row.start_time);
  fields.add("active", row.active);
}

Result<std::vector<ProcessRow>> read_process_rows(std::string_view text) {
  auto tree = formats::parse_json_tree(text);
  if (!tree) return fail(std::move(tree.error()));
  std::vector<ProcessRow> rows;
  if (auto status = formats::read_json(*tree, formats::JsonReadContext{text}, rows); !status) return fail(std::move(status.error()));
  return rows;
}

}  // namespace kelvra::app::listen

/*
 * Builds a Loaded_table from a file or from bytes. The private constructor makes an empty document
 * that keeps whitespace, then load_table or parse_table fills it and returns problem text for the
 * user, which stays empty on success. The document sits behind a shared pointer so a report may
 * keep it after the table is gone.
 */
#include "table/loaded_table.h"

#include <tinyxml2.h>

#include "table/binary_table.h"
#include "table/table_bytes.h"
#include "table/table_file.h"

namespace tabvox {

Loaded_table::Loaded_table(std::filesystem::path path)
    : path_(std::move(path)), document_(std::make_shared<tinyxml2::XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE)) {}

Loaded_table::Loaded_table(Loaded_table&&) noexcept = default;
Loaded_table& Loaded_table::operator=(Loaded_table&&) noexcept = default;
Loaded_table::~Loaded_table() = default;

Loaded_table Loaded_table::from_file(const std::filesystem::path& path) {
  Loaded_table table(path);
  table.problem_ = load_table(*table.document_, path);
  return table;
}

Loaded_table Loaded_table::from_bytes(std::string_view bytes, const std::filesystem::path& name) {
  Loaded_table table(name);
  table.problem_ = parse_table(*table.document_, bytes);
  return table;
}

std::optional<std::uint32_t> Loaded_table::binary_version() const { return tabvox::binary_version(*document_); }

}  // namespace tabvox

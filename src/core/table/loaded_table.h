#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace tinyxml2 {
class XMLDocument;
}

namespace tabvox {

// A cheat table read once, for whatever works on it: what it looks made for, then its conversion.
class Loaded_table {
 public:
  // Reads the table at `path`; problem() says why when it cannot be used.
  static Loaded_table from_file(const std::filesystem::path& path);
  // Reads the table `bytes`, which the user knows as `name`.
  static Loaded_table from_bytes(std::string_view bytes, const std::filesystem::path& name);

  Loaded_table(Loaded_table&&) noexcept;
  Loaded_table& operator=(Loaded_table&&) noexcept;
  ~Loaded_table();

  const std::filesystem::path& path() const { return path_; }
  bool loaded() const { return problem_.empty(); }
  // Why the table could not be read, in words for the user; empty when it was.
  const std::string& problem() const { return problem_; }

  // The document, converted in place by a job: afterwards converted() is true.
  tinyxml2::XMLDocument& document() { return *document_; }
  // The same document, for a report that keeps it after the table goes.
  const std::shared_ptr<tinyxml2::XMLDocument>& shared_document() const { return document_; }
  bool converted() const { return converted_; }
  void mark_converted() { converted_ = true; }

  // The version of the old binary table the document was read from, which a save writes as XML;
  // none for an XML table.
  std::optional<std::uint32_t> binary_version() const;

 private:
  explicit Loaded_table(std::filesystem::path path);

  std::filesystem::path path_;
  std::shared_ptr<tinyxml2::XMLDocument> document_;
  std::string problem_;
  bool converted_ = false;
};

}  // namespace tabvox

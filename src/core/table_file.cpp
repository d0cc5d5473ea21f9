#include "table_file.h"

#include <tinyxml2.h>

#include <random>

#include "file_system.h"
#include "path_text.h"
#include "table_bytes.h"
#include "table_printer.h"

namespace tabvox {

namespace fs = std::filesystem;
using tinyxml2::XMLDocument;

namespace {

constexpr std::size_t longest_hidden_stem = 200;
constexpr int names_tried = 100;

std::optional<Save_fault> injected_fault;

// Runs one step of a save, unless a test made that step fail.
template <typename Step>
std::string save_step(Save_step step, Step&& run) {
  if (injected_fault && injected_fault->step == step) return std::make_error_code(injected_fault->error).message();
  return run();
}

// The first bytes of an open file, which is then read again from its start.
std::string first_bytes(std::FILE* file) {
  char start[2] = {};
  const std::size_t read = std::fread(start, 1, sizeof start, file);
  std::rewind(file);
  return std::string(start, read);
}

// A symbolic link is written through, so that it stays a link to the file it names.
fs::path through_link(const fs::path& path) {
  std::error_code error;
  if (!fs::is_symlink(path, error)) return path;
  const fs::path resolved = fs::canonical(path, error);
  return error ? path : resolved;
}

// Only plain files hold tables: opening a pipe waits for a writer, and renaming over a device
// or a pipe would swap it for a plain file. "" when `path` is a plain file or nothing at all.
std::string not_a_plain_file(const fs::path& path) {
  std::error_code ignored;
  const fs::file_status status = fs::status(path, ignored);
  if (fs::is_directory(status)) return "it is a folder, not a file";
  if (fs::exists(status) && !fs::is_regular_file(status)) return "it is not a regular file";
  return {};
}

// A hidden name beside `target`, so the final move stays on one file system. Its stem is cut,
// between letters, so that it fits wherever the target's own name fits (255 bytes on most file
// systems).
fs::path hidden_name_beside(const fs::path& target) {
  static std::mt19937 generator{std::random_device{}()};
  constexpr char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string stem = path_text(target.filename());
  if (stem.size() > longest_hidden_stem) {
    std::size_t cut = longest_hidden_stem;
    while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80) --cut;
    stem.resize(cut);
  }
  std::string name = "." + stem + ".";
  for (int i = 0; i < 6; ++i) name += letters[generator() % (sizeof letters - 1)];
  return target.parent_path() / path_from_text(name);
}

// Prints the document into `file`, has every byte put on disk and closes it.
std::string write_out(const XMLDocument& document, file_system::New_file& file) {
  std::string problem;
  print_indented(document, [&](std::string_view chunk) {
    problem = save_step(Save_step::write, [&] { return file.write(chunk); });
    return problem.empty();
  });
  // Write errors such as a full disk surface at the last write, the sync or the close.
  if (problem.empty()) problem = save_step(Save_step::sync, [&] { return file.sync(); });
  std::string closed = file.close();
  return problem.empty() ? closed : problem;
}

}  // namespace

std::string load_table(XMLDocument& document, const fs::path& path) {
  if (std::string refusal = not_a_plain_file(path); !refusal.empty()) return refusal;
  std::string problem;
  std::FILE* file = file_system::open_for_reading(path, problem);
  if (file == nullptr) return problem;
  std::string refusal = refusal_of_start(first_bytes(file));
  if (refusal.empty()) document.LoadFile(file);
  std::fclose(file);
  return refusal.empty() ? read_problem(document) : refusal;
}

std::string read_file(const fs::path& path, std::string& bytes) {
  if (std::string refusal = not_a_plain_file(path); !refusal.empty()) return refusal;
  std::string problem;
  std::FILE* file = file_system::open_for_reading(path, problem);
  if (file == nullptr) return problem;
  bytes.clear();
  char chunk[4096];
  for (std::size_t read; (read = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.append(chunk, read);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  return failed ? "the file could not be read" : std::string();
}

std::string save_table(const XMLDocument& document, const fs::path& path) {
  if (path.empty()) return "no output path was given";
  const fs::path target = through_link(path);
  if (std::string refusal = not_a_plain_file(target); !refusal.empty()) return refusal;
  if (std::string refusal = file_system::replace_refusal(target); !refusal.empty()) {
    return "the file cannot be replaced: " + refusal;
  }

  file_system::New_file file;
  fs::path temporary;
  std::string problem;
  bool name_taken = true;
  for (int tries = 0; name_taken && tries < names_tried; ++tries) {
    temporary = hidden_name_beside(target);
    problem = file.create(temporary, target, name_taken);
  }
  if (!problem.empty()) {
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    return "cannot create a file in " + path_text(folder) + ": " + problem;
  }

  problem = write_out(document, file);
  if (problem.empty()) problem = save_step(Save_step::rename, [&] { return file_system::replace(temporary, target); });
  if (!problem.empty()) file_system::remove(temporary);
  return problem;
}

std::string dry_save_refusal(const fs::path& path) {
  std::error_code ignored;
  if (fs::is_directory(path, ignored)) return "it is a folder, not a file";
  const fs::path folder = path.parent_path();
  if (!folder.empty() && !fs::is_directory(folder, ignored)) return "No such file or directory";
  return {};
}

void inject_save_fault(std::optional<Save_fault> fault) { injected_fault = fault; }

}  // namespace tabvox

#include "table/table_file.h"

#include <tinyxml2.h>

#include <new>
#include <random>
#include <vector>

#include "file/file_system.h"
#include "table/table_check.h"
#include "table/table_printer.h"
#include "tabvox/path_text.h"

namespace tabvox {

namespace fs = std::filesystem;
using tinyxml2::XMLDocument;

namespace {

constexpr std::size_t longest_hidden_stem = 200;
constexpr int names_tried = 100;
constexpr int links_followed = 40;  // as many as the system itself follows
constexpr std::size_t check_piece = 64 * 1024;

std::optional<Save_fault> injected_fault;
bool named_temporaries_only = false;

// Runs one step of a save, unless a test made that step fail.
template <typename Step>
std::string save_step(Save_step step, Step&& run) {
  if (injected_fault && injected_fault->step == step) return std::make_error_code(injected_fault->error).message();
  return run();
}

// Closes the file when the read is over, whichever way it ends.
struct Closing {
  std::FILE* file;
  ~Closing() { std::fclose(file); }
};

// A symbolic link is written through, so that it stays a link to the file it names, even when
// that file does not exist yet. A link that cannot be read is replaced like a file.
fs::path through_link(fs::path path) {
  std::error_code error;
  for (int followed = 0; followed < links_followed && fs::is_symlink(path, error); ++followed) {
    const fs::path target = fs::read_symlink(path, error);
    if (error) break;
    path = target.is_absolute() ? target : path.parent_path() / target;
  }
  return path;
}

// Only plain files hold tables: renaming over a device or a pipe would swap it for a plain
// file. "" when `path` is a plain file or nothing at all.
std::string not_a_plain_file(const fs::path& path) {
  std::error_code ignored;
  const fs::file_status status = fs::status(path, ignored);
  if (fs::is_directory(status)) return "it is a folder, not a file";
  if (fs::exists(status) && !fs::is_regular_file(status)) return "it is not a regular file";
  return {};
}

fs::path folder_of(const fs::path& path) { return path.has_parent_path() ? path.parent_path() : fs::path("."); }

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

// Reads the whole file once through the byte checks, keeping no more than a piece of it, and
// goes back to its start.
std::string checked_bytes(std::FILE* file) {
  Byte_check check;
  std::vector<char> piece(check_piece);
  std::uint64_t total = 0;
  for (std::size_t read; (read = std::fread(piece.data(), 1, piece.size(), file)) > 0;) {
    total += read;
    // The file may have grown since its size was checked.
    if (std::string refusal = size_refusal(total); !refusal.empty()) return refusal;
    if (!check.take(std::string_view(piece.data(), read))) break;
  }
  if (std::ferror(file) != 0) return "the file could not be read";
  std::rewind(file);
  return check.finish();
}

// Creates the save's file in `target`'s folder: without a name where the system can, otherwise
// under a hidden name of its own.
std::string create_beside(file_system::New_file& file, const fs::path& target) {
  if (!named_temporaries_only && file.create_unnamed(folder_of(target), target).empty()) return {};
  std::string problem;
  bool name_taken = true;
  for (int tries = 0; name_taken && tries < names_tried; ++tries) {
    problem = file.create(hidden_name_beside(target), target, name_taken);
  }
  return problem;
}

// Gives an unnamed file a hidden name beside `target`, for the move over it.
std::string name_beside(file_system::New_file& file, const fs::path& target) {
  std::string problem;
  bool name_taken = true;
  for (int tries = 0; !file.has_name() && name_taken && tries < names_tried; ++tries) {
    problem = file.give_name(hidden_name_beside(target), name_taken);
  }
  return problem;
}

// Prints the document into `file` and has every byte put on disk.
std::string write_out(const XMLDocument& document, file_system::New_file& file) {
  std::string problem;
  print_indented(document, [&](std::string_view chunk) {
    problem = save_step(Save_step::write, [&] { return file.write(chunk); });
    return problem.empty();
  });
  // Write errors such as a full disk surface at the last write, the sync or the close.
  if (problem.empty()) problem = save_step(Save_step::sync, [&] { return file.sync(); });
  return problem;
}

}  // namespace

std::string load_table(XMLDocument& document, const fs::path& path) {
  std::string problem;
  const file_system::Opened_file opened = file_system::open_for_reading(path, problem);
  if (opened.file == nullptr) return problem;
  const Closing closing{opened.file};
  if (std::string refusal = size_refusal(opened.size); !refusal.empty()) return refusal;
  if (std::string refusal = checked_bytes(opened.file); !refusal.empty()) return refusal;
  try {
    document.LoadFile(opened.file);
  } catch (const std::bad_alloc&) {
    document.Clear();
    return out_of_memory_problem(opened.size);
  }
  return document_problem(document);
}

std::string read_file(const fs::path& path, std::string& bytes) {
  std::string problem;
  const file_system::Opened_file opened = file_system::open_for_reading(path, problem);
  if (opened.file == nullptr) return problem;
  const Closing closing{opened.file};
  if (std::string refusal = size_refusal(opened.size); !refusal.empty()) return refusal;
  bytes.clear();
  char chunk[4096];
  for (std::size_t read; (read = std::fread(chunk, 1, sizeof chunk, opened.file)) > 0;) bytes.append(chunk, read);
  return std::ferror(opened.file) != 0 ? "the file could not be read" : std::string();
}

std::string save_table(const XMLDocument& document, const fs::path& path) {
  if (path.empty()) return "no output path was given";
  const fs::path target = through_link(path);
  if (std::string refusal = not_a_plain_file(target); !refusal.empty()) return refusal;
  if (std::string refusal = file_system::replace_refusal(target); !refusal.empty()) {
    return "the file cannot be replaced: " + refusal;
  }

  // Removes its file unless it was moved into place.
  file_system::New_file file;
  if (std::string problem = create_beside(file, target); !problem.empty()) {
    return "cannot create a file in " + path_text(folder_of(target)) + ": " + problem;
  }
  std::string problem = write_out(document, file);
  if (problem.empty()) problem = name_beside(file, target);
  std::string closed = file.close();
  if (problem.empty()) problem = std::move(closed);
  if (problem.empty()) problem = save_step(Save_step::rename, [&] { return file.move_over(target); });
  return problem;
}

std::string dry_save_refusal(const fs::path& path) {
  std::error_code ignored;
  const fs::path target = through_link(path);
  if (fs::is_directory(target, ignored)) return "it is a folder, not a file";
  const fs::path folder = target.parent_path();
  if (!folder.empty() && !fs::is_directory(folder, ignored)) return "No such file or directory";
  return {};
}

void inject_save_fault(std::optional<Save_fault> fault) { injected_fault = fault; }

void use_named_temporaries_only(bool only) { named_temporaries_only = only; }

}  // namespace tabvox

#include "table/table_file.h"

#include <tinyxml2.h>

#include <new>
#include <random>
#include <utility>
#include <vector>

#include "file/file_system.h"
#include "table/binary_table.h"
#include "table/processing_instructions.h"
#include "table/table_bytes.h"
#include "table/table_check.h"
#include "table/table_printer.h"
#include "tabvox/path_text.h"

namespace tabvox {

namespace fs = std::filesystem;
using tinyxml2::XMLDocument;

namespace {

constexpr std::size_t longest_hidden_stem = 200;
constexpr int names_tried = 100;
constexpr std::size_t read_piece = 64 * 1024;

std::optional<Save_fault> injected_fault;
bool named_temporaries_only = false;
std::function<void()> injected_pause;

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

// What a table file's bytes pass on their way to the library: the byte checks and the marking
// of processing instructions (and, in tests, a pause after the first piece).
class Table_watcher final : public file_system::Byte_watcher {
 public:
  bool take(std::span<char> piece) override {
    if (!check_.take(std::string_view(piece.data(), piece.size()))) {
      problem_ = check_.finish();
      return false;
    }
    marker_.take(piece);
    if (std::exchange(first_piece_, false) && injected_pause) injected_pause();
    return true;
  }
  bool finish() override {
    problem_ = check_.finish();
    if (problem_.empty()) problem_ = marker_.problem();
    return problem_.empty();
  }
  // What made the watcher stop the reading; "" when it did not.
  const std::string& problem() const { return problem_; }

 private:
  Byte_check check_;
  Instruction_marker marker_;
  std::string problem_;
  bool first_piece_ = true;
};

// Reads what is left of `file` into `bytes`, refusing more than a table may hold; after the
// first piece a test's pause runs when `pausing`.
std::string read_rest(std::FILE* file, std::string& bytes, bool pausing) {
  bytes.clear();
  std::vector<char> piece(read_piece);
  for (std::size_t read; (read = std::fread(piece.data(), 1, piece.size(), file)) > 0;) {
    bytes.append(piece.data(), read);
    // The file may have grown since its size was checked.
    if (std::string refusal = size_refusal(bytes.size()); !refusal.empty()) return refusal;
    if (pausing && bytes.size() == read && injected_pause) injected_pause();
  }
  return std::ferror(file) != 0 ? "the file could not be read" : std::string();
}

// Where no stream can watch the library read: the file is read into memory once and the table
// read from there, at the cost of a second copy while the library reads it.
std::string load_from_memory(XMLDocument& document, const file_system::Opened_file& opened) {
  std::string bytes;
  bytes.reserve(opened.size);
  if (std::string problem = read_rest(opened.file, bytes, true); !problem.empty()) return problem;
  return parse_table(document, bytes);
}

// Whether the file starts as an old binary table; it is back at its start afterwards.
bool holds_binary_table(std::FILE* file) {
  char start[16];
  const std::size_t read = std::fread(start, 1, sizeof start, file);
  std::rewind(file);
  return is_binary_table(std::string_view(start, read));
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

// Gives an unnamed file its name: where nothing is at `target` yet, that name itself, in the one
// step that puts the whole file in place, so that no moment leaves a file of ours under another
// name; otherwise a hidden name beside `target`, for the move over it.
std::string name_beside(file_system::New_file& file, const fs::path& target) {
  if (file.has_name()) return {};
  bool name_taken = true;
  std::string problem = file.give_name(target, name_taken);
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
  // An old binary table becomes the XML the memory editor makes of it, so it is read whole; an
  // XML table is read by the library through the stream.
  const bool binary = holds_binary_table(opened.file);
  // The library reads the file into its own buffer through the stream, and every byte passes
  // the checks on the way: no byte it reads went unchecked, and the table is in memory once.
  Table_watcher watcher;
  const file_system::Read_once_stream stream(opened, watcher);
  try {
    if (binary || stream.file() == nullptr) return load_from_memory(document, opened);
    document.LoadFile(stream.file());
  } catch (const std::bad_alloc&) {
    document.Clear();
    return out_of_memory_problem(opened.size);
  }
  if (!watcher.problem().empty()) return watcher.problem();
  if (!stream.problem().empty()) return stream.problem();
  return document_problem(document);
}

std::string read_file(const fs::path& path, std::string& bytes) {
  std::string problem;
  const file_system::Opened_file opened = file_system::open_for_reading(path, problem);
  if (opened.file == nullptr) return problem;
  const Closing closing{opened.file};
  if (std::string refusal = size_refusal(opened.size); !refusal.empty()) return refusal;
  return read_rest(opened.file, bytes, false);
}

std::string save_table(const XMLDocument& document, const fs::path& path) {
  if (path.empty()) return "no output path was given";
  const fs::path target = file_system::through_links(path);
  if (std::string refusal = not_a_plain_file(target); !refusal.empty()) return refusal;
  if (std::string refusal = file_system::replace_refusal(target); !refusal.empty()) {
    return "the file cannot be replaced: " + refusal;
  }

  // Removes its file unless it was moved into place.
  file_system::New_file file;
  if (std::string problem = create_beside(file, target); !problem.empty()) {
    return "cannot create a file in " + path_for_display(folder_of(target)) + ": " + problem;
  }
  std::string problem = write_out(document, file);
  if (problem.empty()) problem = name_beside(file, target);
  if (problem.empty()) problem = save_step(Save_step::rename, [&] { return file.close_and_move_over(target); });
  return problem;
}

std::string dry_save_refusal(const fs::path& path) {
  std::error_code ignored;
  const fs::path target = file_system::through_links(path);
  if (fs::is_directory(target, ignored)) return "it is a folder, not a file";
  const fs::path folder = target.parent_path();
  if (!folder.empty() && !fs::is_directory(folder, ignored)) return "No such file or directory";
  return {};
}

void inject_save_fault(std::optional<Save_fault> fault) { injected_fault = fault; }

void use_named_temporaries_only(bool only) { named_temporaries_only = only; }

void inject_read_pause(std::function<void()> pause) { injected_pause = std::move(pause); }

}  // namespace tabvox

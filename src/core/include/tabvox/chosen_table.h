#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

// A table the user chose, read once: what it looks made for and its conversion work on the same
// document, so a front end never reads a file twice. Requests take it as an Input.
namespace tabvox {

class Chosen_table {
 public:
  static Chosen_table from_file(const std::filesystem::path& path);
  // The table `bytes`, which the user knows as `name`.
  static Chosen_table from_bytes(std::string_view bytes, const std::filesystem::path& name);

  Chosen_table(Chosen_table&&) noexcept;
  Chosen_table& operator=(Chosen_table&&) noexcept;
  ~Chosen_table();

  const std::filesystem::path& path() const;
  // A conversion rewrote the table: another conversion needs it read again.
  bool converted() const;

  struct Held;
  Held& held() { return *held_; }

 private:
  explicit Chosen_table(std::unique_ptr<Held> held);
  std::unique_ptr<Held> held_;
};

}  // namespace tabvox

#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "tabvox/outcome.h"
#include "tabvox/profile_list.h"

// One table through the core's request, as the suites convert it.
namespace tabvox::testing {

struct Choice {
  Emulator* source = nullptr;
  Emulator* target = nullptr;
  MODE mode = RELATIVE;
  bool force = false;
  bool dry_run = false;
};

// The catalogue the requests detect sources among.
const Profile_list& catalogue_profiles();

// Converts the file `input` into `output`; an empty one is derived from the input.
Outcome convert_path(const Choice& choice, const std::filesystem::path& input, const std::filesystem::path& output = {});

// Converts the table `bytes`, which the user knows as `name`, into bytes.
Outcome convert_text(const Choice& choice, std::string_view bytes, const std::filesystem::path& name = "in.ct");

// The outcome's problem in words, for a failing expectation's message; empty when it has none.
std::string problem_of(const Outcome& outcome);

}  // namespace tabvox::testing

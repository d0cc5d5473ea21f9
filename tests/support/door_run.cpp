/*
 * Turns a test's Choice into a Request and runs it through run_one, either from a file path to a
 * path or from in-memory bytes to bytes. Every request points at one shared profile list, which
 * catalogue_profiles builds on first use.
 */
#include "door_run.h"

#include "tabvox/chosen_table.h"
#include "tabvox/outcome_text.h"
#include "tabvox/request.h"

namespace tabvox::testing {

namespace {

Request request_of(const Choice& choice) {
  Request request;
  request.profiles = &catalogue_profiles();
  request.source = Source::of(choice.source);
  request.target = Target::of(choice.target);
  request.mode = choice.mode;
  request.force = choice.force;
  request.dry_run = choice.dry_run;
  return request;
}

}  // namespace

const Profile_list& catalogue_profiles() {
  // The list is built on the first call and then kept, so the pointer each request stores stays
  // valid for the whole program.
  static const Profile_list catalogue;
  return catalogue;
}

Outcome convert_path(const Choice& choice, const std::filesystem::path& input, const std::filesystem::path& output) {
  Request request = request_of(choice);
  request.inputs = {{input}};
  // An empty output leaves the request's output unset.
  if (!output.empty()) request.output = {Output::Kind::path, output};
  return run_one(request);
}

Outcome convert_text(const Choice& choice, std::string_view bytes, const std::filesystem::path& name) {
  // The request holds this local table's address, which stays valid because run_one finishes
  // before the function returns.
  Chosen_table table = Chosen_table::from_bytes(bytes, name);
  Request request = request_of(choice);
  request.inputs = {{name, &table}};
  request.output = {Output::Kind::bytes, {}};
  return run_one(request);
}

std::string problem_of(const Outcome& outcome) { return outcome.problem ? problem_text(*outcome.problem) : ""; }

}  // namespace tabvox::testing

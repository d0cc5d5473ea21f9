// The figures of docs/performance.md: a generated 200,000-entry table converted through the job, beside
// plain tinyxml2 load+save of the same file; the in-memory conversion; the CLI's start-up; and the
// peak heap of the job beside that of tinyxml2 loading the file alone.
//
//   build/bin/tabvox-bench [--benchmark_repetitions=5 ...]
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <tinyxml2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "any/any_emulator.h"
#include "convert/base_manager.h"
#include "heap_counter.h"
#include "table/table_file.h"
#include "table_generator.h"
#include "tabvox/profile_list.h"
#include "tabvox/request.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr std::size_t table_entries = 200'000;
constexpr double mebibyte = 1024.0 * 1024.0;

struct Files {
  fs::path folder;
  std::string table;   // the generated input
  std::string output;  // every benchmark writes here
};

Files files;

struct Pair {
  const char* source;  // profile keys; "any": the any-profile of the source's console
  const char* target;
  MODE mode;
  const char* label;
};

// The conversions measured, by benchmark argument: one of each output style, and the any target.
const std::vector<Pair> pairs = {
    {"epsxe205", "epsxe202", STATIC, "ePSXe 2.0.5 -> 2.0.2 static"},
    {"epsxe205", "duckstation", RELATIVE, "ePSXe 2.0.5 -> Duckstation"},
    {"epsxe205", tabvox::any_key, RELATIVE, "ePSXe 2.0.5 -> any"},
};

struct Profiles {
  Emulator* source;
  Emulator* target;
};

const tabvox::Profile_list& known_profiles() {
  static const tabvox::Profile_list list;
  return list;
}

Profiles profiles_of(const Pair& pair) {
  const tabvox::Profile_list& list = known_profiles();
  Emulator* source = list.find(pair.source);
  Emulator* target = std::string(pair.target) == tabvox::any_key ? list.any_for(source->get_console_name())
                                                                  : list.find(pair.target);
  return {source, target};
}

const Pair& pair_of(const benchmark::State& state) { return pairs.at(static_cast<std::size_t>(state.range(0))); }

void label(benchmark::State& state) { state.SetLabel(pair_of(state).label); }

// The table through the core's request, as the command line converts it; true when it was saved.
bool job(const Pair& pair, Emulator* source, Emulator* target) {
  tabvox::Request request;
  request.profiles = &known_profiles();
  request.inputs = {{files.table}};
  request.source = tabvox::Source::of(source);
  request.target = tabvox::Target::of(target);
  request.mode = pair.mode;
  request.output = {tabvox::Output::Kind::path, files.output};
  return tabvox::run_one(request).saved;
}

void load(tinyxml2::XMLDocument& document) {
  if (document.LoadFile(files.table.c_str()) != tinyxml2::XML_SUCCESS) throw std::runtime_error("cannot load");
}

void BM_tinyxml2_load(benchmark::State& state) {
  for (auto _ : state) {
    tinyxml2::XMLDocument document;
    load(document);
    benchmark::DoNotOptimize(document.RootElement());
  }
  state.SetItemsProcessed(state.iterations() * table_entries);
}

void BM_tinyxml2_load_save(benchmark::State& state) {
  for (auto _ : state) {
    tinyxml2::XMLDocument document;
    load(document);
    if (document.SaveFile(files.output.c_str()) != tinyxml2::XML_SUCCESS) state.SkipWithError("cannot save");
  }
  state.SetItemsProcessed(state.iterations() * table_entries);
}

void BM_job(benchmark::State& state) {
  const Pair& pair = pair_of(state);
  const auto [source, target] = profiles_of(pair);
  for (auto _ : state) {
    if (!job(pair, source, target)) state.SkipWithError("the job failed");
  }
  state.SetItemsProcessed(state.iterations() * table_entries);
  label(state);
}

// The walk with its report, over a document parsed afresh (untimed) for every pass, as the jobs
// convert theirs: the report keeps the document.
void BM_convert_in_memory(benchmark::State& state) {
  const Pair& pair = pair_of(state);
  std::string bytes;
  if (!tabvox::read_file(files.table, bytes).empty()) throw std::runtime_error("cannot read the table");
  const auto [source, target] = profiles_of(pair);
  Base_manager walker(source, target, pair.mode);
  for (auto _ : state) {
    state.PauseTiming();
    auto document = std::make_shared<tinyxml2::XMLDocument>(true, tinyxml2::PRESERVE_WHITESPACE);
    document->Parse(bytes.data(), bytes.size());
    state.ResumeTiming();
    benchmark::DoNotOptimize(walker.convert(document).entries.size());
    state.PauseTiming();
    document.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * table_entries);
  label(state);
}

double milliseconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Timed in turn, so that whatever else the machine does weighs on all alike: plain tinyxml2
// load+save; the same with the save flushed to disk, as the job's atomic save does; the job.
void BM_job_vs_load_save(benchmark::State& state) {
  const Pair& pair = pair_of(state);
  const auto [source, target] = profiles_of(pair);
  std::vector<double> load_save_ms, synced_ms, job_ms;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    {
      tinyxml2::XMLDocument document;
      load(document);
      document.SaveFile(files.output.c_str());
    }
    load_save_ms.push_back(milliseconds_since(start));

    start = std::chrono::steady_clock::now();
    {
      tinyxml2::XMLDocument document;
      load(document);
      std::FILE* file = std::fopen(files.output.c_str(), "wb");
      document.SaveFile(file, false);
      std::fflush(file);
      ::fsync(::fileno(file));
      std::fclose(file);
    }
    synced_ms.push_back(milliseconds_since(start));

    start = std::chrono::steady_clock::now();
    if (!job(pair, source, target)) state.SkipWithError("the job failed");
    job_ms.push_back(milliseconds_since(start));
  }
  state.counters["load_save_ms"] = median(load_save_ms);
  state.counters["synced_ms"] = median(synced_ms);
  state.counters["job_ms"] = median(job_ms);
  state.counters["job/load_save"] = median(job_ms) / median(load_save_ms);
  state.counters["job/synced"] = median(job_ms) / median(synced_ms);
  label(state);
}

void BM_cli_startup(benchmark::State& state) {
  std::string program = TABVOX_CONVERT, flag = "--version";
  char* argv[] = {program.data(), flag.data(), nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  std::vector<double> spawn_ms;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    int status = 0;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv, environ) != 0 || waitpid(child, &status, 0) != child ||
        !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("tabvox-convert --version failed");
      break;
    }
    spawn_ms.push_back(milliseconds_since(start));
  }
  posix_spawn_file_actions_destroy(&actions);
  state.counters["median_ms"] = median(spawn_ms);
}

// One pass each, counted by the replaced operator new: what tinyxml2 alone needs to load the
// table, and the most the whole job holds at any time (load, convert, save).
void BM_peak_heap(benchmark::State& state) {
  const Pair& pair = pair_of(state);
  const auto [source, target] = profiles_of(pair);
  std::size_t load_peak = 0, job_peak = 0;
  for (auto _ : state) {
    load_peak = heap_counter::peak_during([] {
      tinyxml2::XMLDocument document;
      load(document);
    });
    job_peak = heap_counter::peak_during([&] {
      job(pair, source, target);
    });
  }
  state.counters["load_MiB"] = static_cast<double>(load_peak) / mebibyte;
  state.counters["job_MiB"] = static_cast<double>(job_peak) / mebibyte;
  state.counters["job/load"] = static_cast<double>(job_peak) / static_cast<double>(load_peak);
  label(state);
}

void each_pair(benchmark::internal::Benchmark* benchmark) {
  benchmark->DenseRange(0, static_cast<int>(pairs.size()) - 1);
}

BENCHMARK(BM_tinyxml2_load)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_tinyxml2_load_save)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_job)->Apply(each_pair)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_convert_in_memory)->Apply(each_pair)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_job_vs_load_save)->Apply(each_pair)->Iterations(9)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_cli_startup)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_peak_heap)->Apply(each_pair)->Iterations(1)->Unit(benchmark::kMillisecond);

// Prints the usual table, then the figures the targets are stated in (with repetitions, the
// median over them).
class Reporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
      const std::string name =
          run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
      for (const auto& [counter, value] : run.counters) counters[name][counter] = value;
    }
    ConsoleReporter::ReportRuns(runs);
  }

  void summary() const {
    std::printf("\nTargets (medians):\n");
    for (std::size_t pair = 0; pair < pairs.size(); ++pair) {
      const std::string name = "BM_job_vs_load_save/" + std::to_string(pair);
      if (const double ratio = counter(name, "job/load_save"); ratio > 0) {
        std::printf("  job %s: %.3fx the time of tinyxml2 load+save (target <= 1.10), %.3fx when that save is\n"
                    "    also flushed to disk as the job's atomic save is\n",
                    pairs[pair].label, ratio, counter(name, "job/synced"));
      }
    }
    if (const double ms = counter("BM_cli_startup", "median_ms"); ms > 0) {
      std::printf("  CLI start-up (tabvox-convert --version): %.2f ms (target < 20)\n", ms);
    }
    for (std::size_t pair = 0; pair < pairs.size(); ++pair) {
      if (const double ratio = counter("BM_peak_heap/" + std::to_string(pair), "job/load"); ratio > 0) {
        std::printf("  job %s: peak heap %.3fx that of tinyxml2 loading the table alone (target <= 1.25)\n",
                    pairs[pair].label, ratio);
      }
    }
  }

 private:
  double counter(const std::string& benchmark, const std::string& name) const {
    const auto found = counters.find(benchmark);
    if (found == counters.end()) return 0;
    const auto value = found->second.find(name);
    return value == found->second.end() ? 0 : static_cast<double>(value->second);
  }
  std::map<std::string, std::map<std::string, benchmark::Counter>> counters;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  std::string folder = (fs::temp_directory_path() / "tabvox-bench-XXXXXX").string();
  if (::mkdtemp(folder.data()) == nullptr) {
    std::perror("tabvox-bench: cannot create a temporary folder");
    return 1;
  }
  files.folder = folder;
  files.table = (files.folder / "generated.ct").string();
  files.output = (files.folder / "generated_converted.ct").string();
  {
    std::ofstream out(files.table, std::ios::binary);
    out << bench::generated_table(table_entries);
    if (!out.flush()) {
      std::cerr << "tabvox-bench: cannot write " << files.table << '\n';
      return 1;
    }
  }
  std::printf("Generated table: %zu entries, %.1f MiB\n", table_entries,
              static_cast<double>(fs::file_size(files.table)) / mebibyte);

  Reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.summary();
  benchmark::Shutdown();

  std::error_code ignored;
  fs::remove_all(files.folder, ignored);
  return 0;
}

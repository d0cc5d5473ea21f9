// A save that is interrupted leaves nothing behind: its new file starts without a name where the
// system allows, and a new output gets its name in the step that puts it in place, so even
// SIGKILL leaves nothing; a named file is removed by SIGINT, SIGTERM, SIGHUP (a closed terminal),
// SIGQUIT and SIGPIPE before the process ends as the signal says. A child process converts a
// large table again and again and is stopped at several moments; afterwards the folder holds the
// input and, at most, a complete output.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "file/file_system.h"
#include "robustness_support.h"
#include "table/table_file.h"

#ifndef _WIN32
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace fs = std::filesystem;
using tabvox::testing::Temp_folder;
using tabvox::testing::read_file;

#ifndef _WIN32

// Long enough that each save takes a while: about 2.5 MB.
std::string large_table() {
  std::string entries;
  for (int i = 0; i < 10000; ++i) {
    entries += "    <CheatEntry>\n      <ID>" + std::to_string(i) + "</ID>\n      <Description>\"Entry " +
               std::to_string(i) + "\"</Description>\n      <VariableType>4 Bytes</VariableType>\n      <Address>" +
               (i % 2 == 0 ? "00D12120" : "\"ePSXe.exe\"+A82120") + "</Address>\n    </CheatEntry>\n";
  }
  return tabvox::testing::table_with(entries);
}

// A test run in the background may inherit SIGINT ignored, and a save then rightly leaves it
// so; the children are to take it as a program started from a terminal does.
void take_interruptions_as_from_a_terminal() {
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) {
    struct sigaction current {};
    if (::sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
      ::signal(signal_number, SIG_DFL);
    }
  }
}

enum class Temporary { unnamed, named };

// What each of the child's saves does to the output: replaces it, or creates it (the child
// removes it first). Replacing, the new file has a hidden name for the instant between naming and
// the move, which only SIGKILL can catch: no system call names a file and moves it over another.
enum class Output { replaced, created };

struct Interruption {
  const char* name;
  int signal_number;
  Temporary temporary;
  Output output = Output::replaced;
};

void PrintTo(const Interruption& interruption, std::ostream* out) { *out << interruption.name; }

class Interrupted_save : public ::testing::TestWithParam<Interruption> {
 protected:
  static void SetUpTestSuite() {
    take_interruptions_as_from_a_terminal();
    table_ = new std::string(large_table());
    const Temp_folder once;
    const fs::path input = once.write("table.ct", *table_);
    ASSERT_TRUE(tabvox::testing::convert_to_epsxe_170(input, once / "out.ct").saved);
    converted_ = new std::string(read_file(once / "out.ct"));
  }
  static void TearDownTestSuite() {
    delete table_;
    delete converted_;
  }

  void SetUp() override {
    if (GetParam().temporary == Temporary::unnamed) {
      tabvox::file_system::New_file probe;
      if (!probe.create_unnamed(folder.path(), {}).empty()) GTEST_SKIP() << "this file system creates no unnamed files";
    }
    input = folder.write("table.ct", *table_);
  }

  // A child that converts the table onto out.ct until it is stopped.
  pid_t start_converting() const {
    const pid_t child = ::fork();
    if (child == 0) {
      ::alarm(60);  // a child that is never stopped ends, and the test fails instead of stalling
      const rlimit no_core{0, 0};  // SIGQUIT would leave one
      ::setrlimit(RLIMIT_CORE, &no_core);
      tabvox::use_named_temporaries_only(GetParam().temporary == Temporary::named);
      for (;;) {
        if (GetParam().output == Output::created) fs::remove(folder / "out.ct");
        tabvox::testing::convert_to_epsxe_170(input, folder / "out.ct");
      }
    }
    return child;
  }

  bool hidden_file_present() const {
    for (const std::string& name : folder.names()) {
      if (name.starts_with(".out.ct.")) return true;
    }
    return false;
  }

  // Stops the child with the case's signal and says whether it ended by that very signal.
  bool stop(pid_t child) const {
    ::kill(child, GetParam().signal_number);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
    }
    return WIFSIGNALED(status) && WTERMSIG(status) == GetParam().signal_number;
  }

  void expect_nothing_left(const std::string& moment) const {
    const std::vector<std::string> names = folder.names();
    EXPECT_THAT(names, ::testing::AnyOf(std::vector<std::string>{"table.ct"},
                                        std::vector<std::string>{"out.ct", "table.ct"}))
        << moment;
    if (fs::exists(folder / "out.ct")) {
      EXPECT_TRUE(read_file(folder / "out.ct") == *converted_) << moment;
    }
    fs::remove(folder / "out.ct");
  }

  static inline std::string* table_ = nullptr;
  static inline std::string* converted_ = nullptr;
  Temp_folder folder;
  fs::path input;
};

// The moments are spread over one whole conversion (load, convert, write, move), timed by the
// first one, which the child finishes before the second starts.
TEST_P(Interrupted_save, leaves_nothing_at_any_moment) {
  constexpr int moments = 8;
  for (int moment = 0; moment < moments; ++moment) {
    const auto started = std::chrono::steady_clock::now();
    const pid_t child = start_converting();
    while (!fs::exists(folder / "out.ct") && std::chrono::steady_clock::now() < started + std::chrono::seconds(30)) {
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const auto conversion = std::chrono::steady_clock::now() - started;
    std::this_thread::sleep_for(conversion * moment / moments);
    const std::string when = std::to_string(moment) + "/" + std::to_string(moments) + " into a conversion";
    EXPECT_TRUE(stop(child)) << when;
    expect_nothing_left(when);
  }
}

// The moment that matters most for a named file: while it is being written.
class Interrupted_named_save : public Interrupted_save {};

TEST_P(Interrupted_named_save, leaves_nothing_while_the_new_file_is_written) {
  const pid_t child = start_converting();
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!hidden_file_present() && std::chrono::steady_clock::now() < give_up) {
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  EXPECT_TRUE(hidden_file_present()) << "the save's file never appeared";
  EXPECT_TRUE(stop(child));
  expect_nothing_left("while writing");
}

const Interruption interruptions[] = {
    {"sigint_named", SIGINT, Temporary::named},
    {"sigterm_named", SIGTERM, Temporary::named},
    {"sigint_unnamed", SIGINT, Temporary::unnamed},
    {"sigterm_unnamed", SIGTERM, Temporary::unnamed},
    {"sigkill_unnamed", SIGKILL, Temporary::unnamed, Output::created},
};

// The other signals that end a process and can be caught, at the moment that matters.
const Interruption named_interruptions[] = {
    {"sigint_named", SIGINT, Temporary::named},   {"sigterm_named", SIGTERM, Temporary::named},
    {"sighup_named", SIGHUP, Temporary::named},   {"sigquit_named", SIGQUIT, Temporary::named},
    {"sigpipe_named", SIGPIPE, Temporary::named},
};

const auto case_name = [](const auto& info) { return std::string(info.param.name); };
INSTANTIATE_TEST_SUITE_P(Signals, Interrupted_save, ::testing::ValuesIn(interruptions), case_name);
INSTANTIATE_TEST_SUITE_P(Signals, Interrupted_named_save, ::testing::ValuesIn(named_interruptions), case_name);

#else

TEST(Interrupted_save, leaves_nothing_at_any_moment) {
  GTEST_SKIP() << "POSIX signals; the console's Ctrl+C handler cannot be driven from a test under wine";
}

#endif

}  // namespace

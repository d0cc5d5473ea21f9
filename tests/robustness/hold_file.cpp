// Another program that holds a file open, for the tests of replacing a file on Windows: as an
// editor that keeps its file, or a virus scanner or sync client that looks into each new file.
//   hold_file PATH MILLISECONDS [alone]
// opens PATH for reading, shared with readers only (so that nobody may write, move or remove
// it) or, with "alone", with nobody, prints "held" once it is open and closes it after
// MILLISECONDS.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) return 2;
  const DWORD sharing = argc == 4 && std::strcmp(argv[3], "alone") == 0 ? 0 : FILE_SHARE_READ;
  const HANDLE file = ::CreateFileA(argv[1], GENERIC_READ, sharing, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  std::puts("held");
  std::fflush(stdout);
  ::Sleep(static_cast<DWORD>(std::atoi(argv[2])));
  ::CloseHandle(file);
  return 0;
}

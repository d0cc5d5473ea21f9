#pragma once

#include <tinyxml2.h>

#include <cstddef>
#include <vector>

namespace tabvox {

// Prints a document in indented form straight to a file descriptor through one large buffer.
// The library's own file printing goes through stdio for every few bytes, which took a large
// share of the time needed to save a big table.
class Descriptor_printer : public tinyxml2::XMLPrinter {
 public:
  explicit Descriptor_printer(int descriptor);

  // Writes out what is still buffered. False when any write failed; errno then says why.
  bool finish();

 protected:
  void Print(const char* format, ...) override;
  void Write(const char* data, std::size_t size) override;
  void Putc(char ch) override;

 private:
  void flush();

  int descriptor_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
  int error_ = 0;  // the first write failure's errno
};

}  // namespace tabvox

#include "table/table_printer.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "table/processing_instructions.h"

namespace tabvox {

namespace {

constexpr std::size_t buffer_size = std::size_t{1} << 20;
constexpr std::size_t indent_width = 4;  // as the library indents

class Buffered_printer final : public tinyxml2::XMLPrinter {
 public:
  explicit Buffered_printer(const Chunk_sink& sink)
      : tinyxml2::XMLPrinter(nullptr, false), sink_(sink), buffer_(buffer_size) {}

  bool finish() {
    flush();
    return !failed_;
  }

  using tinyxml2::XMLPrinter::Visit;
  // A processing instruction the reader kept as unknown markup goes back as it was.
  bool Visit(const tinyxml2::XMLUnknown& unknown) override {
    if (!is_marked_instruction(unknown)) return tinyxml2::XMLPrinter::Visit(unknown);
    const std::string_view text = unknown.Value();
    PushDeclaration(std::string(text.substr(0, text.size() - 1)).c_str());
    return true;
  }

 protected:
  void Print(const char* format, ...) override {
    std::va_list arguments;
    va_start(arguments, format);
    std::va_list measuring;
    va_copy(measuring, arguments);
    const int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    if (length > 0) {
      std::string text(static_cast<std::size_t>(length), '\0');
      std::vsnprintf(text.data(), text.size() + 1, format, arguments);
      Write(text.data(), text.size());
    }
    va_end(arguments);
  }

  // Called for every few bytes of the table: the common case, a piece that fits, stays short.
  void Write(const char* data, std::size_t size) override {
    if (size > free_space()) return write_across_flushes(data, size);
    char* at = buffer_.data() + used_;
    used_ += size;
    std::memcpy(at, data, size);
  }

  void Putc(char ch) override {
    if (free_space() == 0) flush();
    buffer_[used_++] = ch;
  }

  // One piece per line instead of one per level.
  void PrintSpace(int depth) override {
    static constexpr std::string_view spaces = "                                                                ";
    for (std::size_t left = static_cast<std::size_t>(depth) * indent_width; left > 0;) {
      const std::size_t taken = std::min(left, spaces.size());
      Write(spaces.data(), taken);
      left -= taken;
    }
  }

 private:
  std::size_t free_space() const { return buffer_.size() - used_; }

  // Out of line, so that the common case above needs no registers saved.
  [[gnu::noinline]] void write_across_flushes(const char* data, std::size_t size) {
    while (size > 0) {
      if (free_space() == 0) flush();
      const std::size_t taken = std::min(size, free_space());
      std::memcpy(buffer_.data() + used_, data, taken);
      used_ += taken;
      data += taken;
      size -= taken;
    }
  }

  void flush() {
    if (!failed_ && used_ > 0) failed_ = !sink_(std::string_view(buffer_.data(), used_));
    used_ = 0;  // after a failure the rest is dropped: the output is discarded anyway
  }

  const Chunk_sink& sink_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
  bool failed_ = false;
};

}  // namespace

bool print_indented(const tinyxml2::XMLDocument& document, const Chunk_sink& sink) {
  Buffered_printer printer(sink);
  document.Print(&printer);
  return printer.finish();
}

}  // namespace tabvox

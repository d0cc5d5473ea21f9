/*
 * Streams a tinyxml2 document's indented text to a caller's sink in chunks of up to one megabyte,
 * instead of building the whole text in memory. Buffered_printer routes all three of the printer's
 * output hooks into one buffer. It hands that buffer to the sink whenever it fills, and once more
 * when finish is called. After the first sink call that returns false, the sink is not called
 * again, and finish reports the failure.
 */
#include "table_printer.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace tabvox {

namespace {

constexpr std::size_t buffer_size = std::size_t{1} << 20;

class Buffered_printer : public tinyxml2::XMLPrinter {
 public:
  explicit Buffered_printer(const Chunk_sink& sink)
      : tinyxml2::XMLPrinter(nullptr, false), sink_(sink), buffer_(buffer_size) {}

  bool finish() {
    flush();
    return !failed_;
  }

 protected:
  void Print(const char* format, ...) override {
    std::va_list arguments;
    va_start(arguments, format);
    std::va_list measuring;
    va_copy(measuring, arguments);
    // Measures with a copy of the arguments, because one vsnprintf call uses up a va_list and the
    // second call still needs the original.
    const int length = std::vsnprintf(nullptr, 0, format, measuring);
    va_end(measuring);
    if (length > 0) {
      std::string text(static_cast<std::size_t>(length), '\0');
      std::vsnprintf(text.data(), text.size() + 1, format, arguments);
      Write(text.data(), text.size());
    }
    va_end(arguments);
  }

  void Write(const char* data, std::size_t size) override {
    while (size > 0) {
      if (used_ == buffer_.size()) flush();
      const std::size_t taken = std::min(size, buffer_.size() - used_);
      std::memcpy(buffer_.data() + used_, data, taken);
      used_ += taken;
      data += taken;
      size -= taken;
    }
  }

  void Putc(char ch) override { Write(&ch, 1); }

 private:
  void flush() {
    // failed_ never resets, so once the sink refuses a chunk no later chunk reaches it.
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

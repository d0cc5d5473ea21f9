#pragma once
// What the core uses of C++20 that the libc++ of Debian's Emscripten (3.1.6) does not have yet;
// included ahead of every core source of the page's build. Each part steps aside once the
// library has it.
#include <cstddef>
#include <memory>
#include <type_traits>

#if !defined(__cpp_lib_smart_ptr_for_overwrite)
namespace std {
template <class T>
  requires is_unbounded_array_v<T>
unique_ptr<T> make_unique_for_overwrite(size_t count) {
  return unique_ptr<T>(new remove_extent_t<T>[count]);
}
}  // namespace std
#endif

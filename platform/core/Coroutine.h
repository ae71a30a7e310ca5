// Coroutine: the C++20 coroutine library under one name, Platform::coro. libc++ 14 (the web
// build's) ships it only as <experimental/coroutine>, in std::experimental; everywhere else it is
// <coroutine> in std.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
namespace Platform::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace Platform::coro
#else
#include <experimental/coroutine>
namespace Platform::coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace Platform::coro
#endif

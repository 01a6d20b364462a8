#pragma once
// Boost 1.74's Asio needs <utility> ahead of it under C++23 with GCC 12.
#include <utility>

#include <boost/asio/post.hpp>
#include <boost/asio/thread_pool.hpp>

#pragma once
// A plain HTTP/1.1 server on 127.0.0.1 for the self-update's tests: fixed answers per path, and the ways a server
// can fail part-way.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "core/unique_fd.hpp"

namespace vorlane::update::testing {

// What the test server answers on one path.
struct Route {
  enum class Ending {
    whole,      // the whole body, then the connection closes
    truncated,  // the whole length announced, half the body sent, then the connection closes
    stalled,    // the whole length announced, half the body sent, then nothing until the client gives up
    silent,     // the request is read and never answered
    trickled,   // the whole length announced, then the body one byte per trickle_interval
  };
  std::string body;
  Ending ending = Ending::whole;
  int status = 200;
  std::chrono::milliseconds trickle_interval{0};
};

// A plain HTTP/1.1 server on 127.0.0.1, one connection at a time, on its own thread.
class LoopbackServer {
 public:
  LoopbackServer() {
    listener_.reset(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    if (!listener_ || ::bind(listener_.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(listener_.get(), 8) != 0 ||
        ::getsockname(listener_.get(), reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
      ADD_FAILURE() << "the test server cannot listen";
      return;
    }
    port_ = ntohs(addr.sin_port);
    thread_ = std::jthread([this](std::stop_token stop) { serve(stop); });
  }

  std::string url(std::string_view path) const { return fmt::format("http://127.0.0.1:{}{}", port_, path); }

  void set(const std::string& path, Route route) {
    std::lock_guard lock(mutex_);
    routes_[path] = std::move(route);
  }

 private:
  // Waits for `events` on `fd` in short steps, so a stop is seen; false once stopped.
  static bool wait_for(int fd, short events, const std::stop_token& stop) {
    while (!stop.stop_requested()) {
      pollfd p{fd, events, 0};
      if (::poll(&p, 1, 20) > 0) return true;
    }
    return false;
  }

  static void send_all(int fd, std::string_view data) {
    while (!data.empty()) {
      const ssize_t n = ::send(fd, data.data(), data.size(), MSG_NOSIGNAL);
      if (n <= 0) return;
      data.remove_prefix(static_cast<size_t>(n));
    }
  }

  void serve(const std::stop_token& stop) {
    while (wait_for(listener_.get(), POLLIN, stop)) {
      UniqueFd conn(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
      if (conn) answer(conn.get(), stop);
    }
  }

  void answer(int fd, const std::stop_token& stop) {
    std::string request;
    std::array<char, 4096> buf{};
    while (request.find("\r\n\r\n") == std::string::npos) {
      if (!wait_for(fd, POLLIN, stop)) return;
      const ssize_t n = ::recv(fd, buf.data(), buf.size(), 0);
      if (n <= 0) return;
      request.append(buf.data(), static_cast<size_t>(n));
    }
    const size_t start = request.find(' ') + 1;
    const std::string path = request.substr(start, request.find(' ', start) - start);
    Route route;
    {
      std::lock_guard lock(mutex_);
      auto it = routes_.find(path);
      route = it != routes_.end() ? it->second : Route{"not here", Route::Ending::whole, 404};
    }
    if (route.ending == Route::Ending::silent) return hold(fd, stop);
    send_all(fd, fmt::format("HTTP/1.1 {} X\r\nContent-Length: {}\r\nConnection: close\r\n\r\n", route.status,
                             route.body.size()));
    if (route.ending == Route::Ending::whole) return send_all(fd, route.body);
    if (route.ending == Route::Ending::trickled) return trickle(fd, route.body, route.trickle_interval, stop);
    send_all(fd, std::string_view(route.body).substr(0, route.body.size() / 2));
    if (route.ending == Route::Ending::stalled) hold(fd, stop);
  }

  // Sends one byte per `interval` until all are sent, or the client closes the connection, or the server stops.
  static void trickle(int fd, std::string_view data, std::chrono::milliseconds interval, const std::stop_token& stop) {
    for (const char& byte : data) {
      if (stop.stop_requested()) return;
      send_all(fd, std::string_view(&byte, 1));
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, static_cast<int>(interval.count())) > 0) return;  // the client has gone
    }
  }

  // Keeps the connection open and quiet until the client closes it.
  static void hold(int fd, const std::stop_token& stop) {
    std::array<char, 256> buf{};
    while (wait_for(fd, POLLIN, stop) && ::recv(fd, buf.data(), buf.size(), 0) > 0) {
    }
  }

  UniqueFd listener_;
  std::uint16_t port_ = 0;
  std::mutex mutex_;
  std::map<std::string, Route> routes_;
  std::jthread thread_;  // last: stopped and joined before the rest goes
};

}  // namespace vorlane::update::testing

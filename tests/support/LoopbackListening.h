#pragma once

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <stdexcept>
#include <thread>

// Binds a test server to 127.0.0.1 (port 0: any free port), runs it on thread and returns
// the port once it accepts connections. Throws when it cannot bind.
template <typename ServerType>
int ListenOnLoopback(ServerType& server, std::thread& thread, int port = 0) {
    // The library listens with a backlog of 5, so a client that opens 8 connections at
    // once loses a SYN and waits a second for its retry; a deeper backlog on the same
    // socket avoids that.
    socket_t listening = INVALID_SOCKET;
    server.set_socket_options([&listening](socket_t socket) {
        httplib::default_socket_options(socket);
        listening = socket;
    });
    if (port == 0) {
        port = server.bind_to_any_port("127.0.0.1");
    } else if (!server.bind_to_port("127.0.0.1", port)) {
        port = 0;
    }
    server.set_socket_options(httplib::default_socket_options);
    if (port <= 0 || ::listen(listening, SOMAXCONN) != 0) {
        throw std::runtime_error("loopback server cannot bind");
    }
    thread = std::thread([&server] { server.listen_after_bind(); });
    // The thread has started listening once the server says it runs; until then a stop()
    // would be lost.
    while (!server.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return port;
}

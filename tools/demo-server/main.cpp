// Serves a folder over HTTP on 127.0.0.1, with HEAD, Content-Length and Range as the
// launcher's downloads use them, and answers the statistics ping, until it is stopped
// (Ctrl+C or SIGTERM). Usage: vorlane-demo-server <folder> <port>
#include <httplib.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

httplib::Server* running = nullptr;

void Stop(int) {
    if (running != nullptr) {
        running->stop();
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vorlane-demo-server <folder> <port>\n");
        return 2;
    }
    const int port = std::atoi(argv[2]);
    httplib::Server server;
    if (!server.set_mount_point("/", argv[1])) {
        std::fprintf(stderr, "cannot serve %s: no such folder\n", argv[1]);
        return 1;
    }
    server.Get("/wapstat.php", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("", "text/plain");
    });
    server.set_logger([](const httplib::Request& request, const httplib::Response& response) {
        std::printf("%s %s -> %d\n", request.method.c_str(), request.path.c_str(), response.status);
        std::fflush(stdout);
    });
    running = &server;
    std::signal(SIGINT, Stop);
    std::signal(SIGTERM, Stop);
    std::printf("serving %s on http://127.0.0.1:%d\n", argv[1], port);
    std::fflush(stdout);
    if (!server.listen("127.0.0.1", port)) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%d (is the port taken?)\n", port);
        return 1;
    }
    return 0;
}

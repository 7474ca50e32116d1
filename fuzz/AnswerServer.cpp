/*
 * Plays scripted answers to a client over real HTTP on the loopback interface. Serve parses each
 * text into a status, headers and a body and swaps the list in under a mutex; the handler, running
 * on the server's side, then takes answers from that list by a running index. Headers are filtered
 * and their addresses rewritten during parsing, so handling a request only copies data out. The
 * constructor starts the listener, and its port is part of the address that parsing needs.
 */
#include "fuzz/AnswerServer.h"

#include <httplib.h>

#include <charconv>
#include <mutex>
#include <thread>

#include "fuzz/FuzzSupport.h"
#include "tests/support/LoopbackListening.h"

namespace {

struct Answer {
    int status = 200;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};

// Takes one line off the front of the text and returns it without its LF or CRLF: "200\r\nA: 1"
// gives "200" and leaves "A: 1". Without a line feed the rest is the line and the text becomes
// empty. The returned view points into the caller's buffer.
std::string_view NextLine(std::string_view& text) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line;
}

// A header value that holds an address keeps only its path, on this server.
std::string OnThisServer(const std::string& value, const std::string& address) {
    std::size_t start = value.find("://");
    if (start != std::string::npos) {
        start += 3;
    } else if (value.rfind("//", 0) == 0) {
        start = 2;
    } else {
        return value;
    }
    const std::size_t path = value.find('/', start);
    return address + (path == std::string::npos ? "/" : value.substr(path));
}

Answer ReadAnswer(std::string_view text, const std::string& address) {
    Answer answer;
    const std::string_view status = NextLine(text);
    int code = 0;
    const auto [end, error] = std::from_chars(status.data(), status.data() + status.size(), code);
    // The whole line must be the number: "404" is taken, "404 x" leaves the default 200. Codes
    // below 200 are left out because they announce an interim response, not a final one.
    if (error == std::errc{} && end == status.data() + status.size() && code >= 200 && code <= 599) {
        answer.status = code;
    }
    while (!text.empty()) {
        const std::string_view line = NextLine(text);
        if (line.empty()) {
            break;
        }
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0) {
            // A line without a colon or without a name is skipped; only an empty line ends the
            // headers.
            continue;
        }
        std::string name(line.substr(0, colon));
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') {
            value.remove_prefix(1);
        }
        // The server sets these itself; a value with control bytes is no header at all.
        bool plain = name.find_first_of(" \t") == std::string::npos;
        // Compared as unsigned, so bytes from 0x80 up do not count as control bytes where char is
        // signed.
        for (const char c : std::string(name) + std::string(value)) {
            plain = plain && static_cast<unsigned char>(c) >= 0x20 && c != 0x7f;
        }
        const std::string lower = [&] {
            std::string l = name;
            for (char& c : l) {
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            return l;
        }();
        if (plain && lower != "content-length" && lower != "content-type" &&
            lower != "transfer-encoding" && lower != "connection") {
            answer.headers.emplace_back(std::move(name), OnThisServer(std::string(value), address));
        }
    }
    answer.body = std::string(text);
    return answer;
}

}  // namespace

// State shared by the server's handlers and the fuzzing thread. The mutex guards the answers, the
// index and the count; the port is set once in the constructor and read without it.
struct AnswerServer::Impl {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    std::mutex mutex;
    std::vector<Answer> answers;
    std::size_t next = 0;
    int requests = 0;

    void Handle(httplib::Response& response) {
        std::lock_guard lock(mutex);
        // Counted before the empty check, so requests answered with 404 count towards the limit
        // too.
        ++requests;
        if (answers.empty()) {
            response.status = 404;
            return;
        }
        // The index stops at the last answer: with two answers, requests 1, 2 and 3 get entries 0,
        // 1 and 1.
        const Answer& answer = answers[std::min(next, answers.size() - 1)];
        ++next;
        response.status = answer.status;
        for (const auto& [name, value] : answer.headers) {
            response.set_header(name, value);
        }
        response.set_content(answer.body, "application/json");
    }
};

AnswerServer::AnswerServer() : impl_(std::make_unique<Impl>()) {
    // The handler keeps this reference for as long as the server runs; the object is on the heap
    // and stays at its address.
    Impl& impl = *impl_;
    const auto handler = [&impl](const httplib::Request&, httplib::Response& response) {
        impl.Handle(response);
    };
    // Both routes are registered before listening starts, so no request can arrive without a
    // handler.
    impl.server.Get(".*", handler);
    impl.server.Post(".*", handler);
    impl.port = ListenOnLoopback(impl.server, impl.thread);
}

AnswerServer& AnswerServer::Instance() {
    // The scratch folder's set-up keeps every other address off the network.
    ScratchFolder();
    // Never destroyed: libFuzzer ends the process without running exit handlers, and a
    // server thread stopped at exit would only slow the replay down.
    static AnswerServer* const server = new AnswerServer();
    return *server;
}

std::string AnswerServer::Address() const {
    return "http://127.0.0.1:" + std::to_string(impl_->port);
}

void AnswerServer::Serve(const std::vector<std::string>& answers) {
    // Parsed before the lock is taken, so requests are held up only for the swap.
    std::vector<Answer> read;
    for (const std::string& text : answers) {
        read.push_back(ReadAnswer(text, Address()));
    }
    std::lock_guard lock(impl_->mutex);
    // List, index and count change under one lock, so a request sees either the old script or the
    // new one from its start.
    impl_->answers = std::move(read);
    impl_->next = 0;
    impl_->requests = 0;
}

int AnswerServer::Requests() const {
    std::lock_guard lock(impl_->mutex);
    return impl_->requests;
}

#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

// A loopback HTTP server for the targets that fuzz what a service answers: it serves the
// given answers to the requests it gets, one each, in order; once they are used up every
// request gets the last one again. Started once per program, it lives until the program
// ends, so a run does not pay for a server per input.
class AnswerServer {
public:
    // An answer as the input writes it: a first line with the status ("200"; anything
    // else means 200), "Name: value" header lines up to an empty line, then the body. An
    // address in a header is turned into one on this server, so no answer can send a
    // client to another host.
    static AnswerServer& Instance();

    // "http://127.0.0.1:<port>"
    std::string Address() const;
    void Serve(const std::vector<std::string>& answers);
    // How many requests were answered since the last Serve.
    int Requests() const;

    struct Impl;

private:
    AnswerServer();
    std::unique_ptr<Impl> impl_;
};

#pragma once

// Visits a std::variant with one lambda per alternative:
// std::visit(Overloaded{[](const A&) {...}, [](const B&) {...}}, value).
template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};

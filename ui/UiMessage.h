#pragma once

#include <cstdint>
#include <memory>
#include <utility>

class CWindowWnd;

// A heap payload travelling with a posted message; the receiver owns it. Derive from it,
// or wrap any movable value in Payload<T>.
struct MessagePayload {
    virtual ~MessagePayload() = default;
};

template <typename T>
struct Payload : MessagePayload {
    explicit Payload(T v) : value(std::move(v)) {}
    T value;
};

// One message for a window: the program's message number, a plain number argument and an
// optional owned payload.
struct UiMessage {
    unsigned id = 0;
    std::intptr_t wParam = 0;
    std::unique_ptr<MessagePayload> payload;

    // The payload as T; nullptr when there is none or it is another type.
    template <typename T>
    T* PayloadAs() const {
        auto* typed = dynamic_cast<Payload<T>*>(payload.get());
        return typed != nullptr ? &typed->value : nullptr;
    }
};

// Queues the message for the window's thread and returns at once: false, with the message
// dropped, once the window's Qt window is gone. Callable from any thread while the window
// exists.
bool PostMessage(CWindowWnd& window, unsigned id, std::intptr_t wParam = 0,
                 std::unique_ptr<MessagePayload> payload = nullptr);

template <typename T>
std::unique_ptr<MessagePayload> MakePayload(T value) {
    return std::make_unique<Payload<T>>(std::move(value));
}

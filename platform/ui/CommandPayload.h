#pragma once
// What a command carries besides its number: nothing, or one value of the type its command
// names. A TypedCommand ties a command number to that type, so the sender and the handler
// agree on it at compile time; the value travels as a copy, never as a pointer in a number.
#include "platform/Types.h"

#include <any>
#include <functional>
#include <map>
#include <type_traits>
#include <utility>

namespace platform {

template <class T>
struct TypedCommand {
    UINT id;
};

class CommandPayload {
public:
    CommandPayload() = default;
    template <class T>
    CommandPayload(TypedCommand<T>, std::type_identity_t<T> value) : value_(std::move(value)) {}

    bool Empty() const { return !value_.has_value(); }
    // The value when the payload holds the type of that command; null otherwise.
    template <class T>
    const T* Get(TypedCommand<T>) const {
        return std::any_cast<T>(&value_);
    }

private:
    std::any value_;
};

// Command number → the handler of the subsystem that owns it. A typed handler runs only
// with a payload of its command's type.
class CommandTable {
public:
    using Handler = std::function<bool(const CommandPayload&)>;

    void Add(UINT id, std::function<void()> run) {
        handlers_[id] = [run = std::move(run)](const CommandPayload&) {
            run();
            return true;
        };
    }
    template <class T>
    void Add(TypedCommand<T> command, std::type_identity_t<std::function<void(const T&)>> run) {
        handlers_[command.id] = [command, run = std::move(run)](const CommandPayload& payload) {
            const T* value = payload.Get(command);
            if (!value) return false;
            run(*value);
            return true;
        };
    }
    bool Has(UINT id) const { return handlers_.contains(id); }
    // Runs the handler of `id`; false when there is none or it refused the payload.
    bool Run(UINT id, const CommandPayload& payload) const {
        auto it = handlers_.find(id);
        return it != handlers_.end() && it->second(payload);
    }

private:
    std::map<UINT, Handler> handlers_;
};

}  // namespace platform

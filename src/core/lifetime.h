#pragma once

#include <QCoroTask>

#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

// Coroutines that outlive their owner. An object that starts coroutines touching its own members
// holds a Lifetime; each await that may resume after the object has gone goes through
// `guarded(alive, task)`, which throws OwnerGone instead of returning into a dead object. The
// coroutine then unwinds without running another line of its body, and runDetached() at its top
// swallows it.
//
// g++ 12 destroys a lambda temporary twice when it is created inside a co_await expression
// (`co_await queue.run([copy] { ... })`): captured values are then released twice. Name the lambda
// first and pass the named object (`Job job = [...]; co_await queue.run(std::move(job));`).
namespace tollvane::core {

// Thrown into a coroutine whose owner is gone; never reaches the event loop.
struct OwnerGone final : std::exception {
    const char* what() const noexcept override { return "owner gone"; }
};

// A copyable view of an owner's life.
class Alive {
public:
    Alive() = default;
    bool operator()() const { return m_flag && *m_flag; }

private:
    friend class Lifetime;
    explicit Alive(std::shared_ptr<const bool> flag) : m_flag(std::move(flag)) {}
    std::shared_ptr<const bool> m_flag;
};

// Ends when end() is called or when it is destroyed. Declare it as the owner's last member, so that
// it ends before any other member goes: a request aborted while the owner's members are being torn
// down resumes into a coroutine that already sees the owner gone.
class Lifetime {
public:
    Lifetime() : m_flag(std::make_shared<bool>(true)) {}
    ~Lifetime() { end(); }
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    Alive alive() const { return Alive(m_flag); }
    bool ended() const { return !*m_flag; }
    void end() { *m_flag = false; }

private:
    std::shared_ptr<bool> m_flag;
};

// Awaits the task; throws OwnerGone when the owner ended meanwhile (whatever the task's outcome).
template <class T> QCoro::Task<T> guarded(Alive alive, QCoro::Task<T> task) {
    if constexpr (std::is_void_v<T>) {
        std::exception_ptr failure;
        try {
            co_await std::move(task);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!alive())
            throw OwnerGone();
        if (failure)
            std::rethrow_exception(failure);
    } else {
        std::exception_ptr failure;
        std::optional<T> value;
        try {
            value.emplace(co_await std::move(task));
        } catch (...) {
            failure = std::current_exception();
        }
        if (!alive())
            throw OwnerGone();
        if (failure)
            std::rethrow_exception(failure);
        co_return std::move(*value);
    }
}

// Lets a task run to its end without anyone awaiting it. Every failure is dropped: callers use it
// for work whose outcome they show by other means (state, signals) or that is best effort.
inline void runDetached(QCoro::Task<> task) {
    [](QCoro::Task<> inner) -> QCoro::Task<> {
        try {
            co_await std::move(inner);
        } catch (...) {
        }
    }(std::move(task));
}

} // namespace tollvane::core

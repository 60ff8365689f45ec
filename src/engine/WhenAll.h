#pragma once
// WhenAll: a task that ends when every given task has ended, then raises the first error in
// argument order, if any, or yields every result (std::monostate for a task without one).
// The given tasks are already running (tasks start eagerly); WhenAll only waits.
#include "engine/Task.h"

#include <array>
#include <exception>
#include <tuple>
#include <type_traits>
#include <variant>
#include <vector>

namespace engine {

template <typename T>
using WhenAllResult = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

namespace detail {

template <typename T>
WhenAllResult<T> TakeWhenAllResult(Task<T>& task) {
    if constexpr (std::is_void_v<T>) {
        task.Get();
        return {};
    } else {
        return task.Get();
    }
}

}  // namespace detail

template <typename... T>
Task<std::tuple<WhenAllResult<T>...>> WhenAll(Task<T>... tasks) {
    std::array<TaskBase*, sizeof...(T)> all{static_cast<TaskBase*>(&tasks)...};
    for (TaskBase* task : all) co_await task->Ended();
    // Each child keeps its outcome, a value or an error; the first error in argument order wins.
    std::tuple<std::variant<std::exception_ptr, WhenAllResult<T>>...> outcomes{
        [&]() -> std::variant<std::exception_ptr, WhenAllResult<T>> {
            try {
                return detail::TakeWhenAllResult(tasks);
            } catch (...) {
                return std::current_exception();
            }
        }()...};
    std::exception_ptr first;
    std::apply(
        [&](auto&... outcome) {
            ((first = first ? first : (outcome.index() == 0 ? std::get<0>(outcome) : nullptr)), ...);
        },
        outcomes);
    if (first) std::rethrow_exception(first);
    co_return std::apply([](auto&... outcome) { return std::tuple<WhenAllResult<T>...>(std::move(std::get<1>(outcome))...); },
                         outcomes);
}

inline Task<void> WhenAll(std::vector<Task<void>> tasks) {
    for (auto& task : tasks) co_await task.Ended();
    std::exception_ptr first;
    for (auto& task : tasks) {
        try {
            task.Get();
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

template <typename T>
    requires(!std::is_void_v<T>)
Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks) {
    for (auto& task : tasks) co_await task.Ended();
    std::vector<T> values;
    values.reserve(tasks.size());
    std::exception_ptr first;
    for (auto& task : tasks) {
        try {
            values.push_back(task.Get());
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
    co_return values;
}

}  // namespace engine

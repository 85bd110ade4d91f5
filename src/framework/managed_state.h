#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <typeindex>
#include <utility>

namespace vorna {

// Values kept for the application's whole life, one per type, found by their type. A value is
// stored once and never replaced or removed. Safe to use from any thread.
class ManagedState {
public:
    // Stores `value` under its type. Gives false, and keeps the stored value, when a value of
    // that type is already there.
    template <class T>
    bool manage(T value) {
        return put(std::type_index(typeid(T)), std::make_shared<const T>(std::move(value)));
    }

    // The value stored under type T, or null when there is none (a normal outcome).
    template <class T>
    std::shared_ptr<const T> try_get() const {
        return std::static_pointer_cast<const T>(find(std::type_index(typeid(T))));
    }

private:
    bool put(std::type_index type, std::shared_ptr<const void> value);
    std::shared_ptr<const void> find(std::type_index type) const;

    mutable std::mutex mutex_;
    std::map<std::type_index, std::shared_ptr<const void>> values_;
};

}  // namespace vorna

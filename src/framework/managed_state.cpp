#include "framework/managed_state.h"

namespace vorna {

// emplace keeps an existing entry, so a second value of the same type is dropped and false comes
// back.
bool ManagedState::put(std::type_index type, std::shared_ptr<const void> value) {
    std::lock_guard lock(mutex_);
    return values_.emplace(type, std::move(value)).second;
}

std::shared_ptr<const void> ManagedState::find(std::type_index type) const {
    std::lock_guard lock(mutex_);
    auto found = values_.find(type);
    // A missing type gives null rather than an error.
    return found == values_.end() ? nullptr : found->second;
}

}  // namespace vorna

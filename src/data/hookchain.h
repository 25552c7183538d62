#pragma once

#include <functional>
#include <type_traits>
#include <utility>

namespace kestrel::data {

/// Adds `next` after what `slot` runs already, so that several installers share one hook of a
/// view (its `afterPost`, its `afterDelete`).
template<typename... Args>
void chain(std::function<void(Args...)> &slot,
           std::type_identity_t<std::function<void(Args...)>> next)
{
    if (!slot) {
        slot = std::move(next);
        return;
    }
    slot = [first = std::move(slot), then = std::move(next)](Args... args) {
        first(args...);
        then(args...);
    };
}

} // namespace kestrel::data

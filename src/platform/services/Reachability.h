// Whether the internet is reachable, as the game sees it.
#pragma once

#include <optional>

namespace ks {

class Reachability {
  public:
    virtual ~Reachability() = default;
    // Cheap and never blocking: callable from any frame and any thread.
    [[nodiscard]] virtual bool IsInternetReachable() const = 0;
};

}  // namespace ks

#pragma once

namespace kelvra::app::low {

struct LowRecord {};

}  // namespace kelvra::app::low

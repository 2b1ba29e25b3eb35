/*
 * Defines a record in high that holds one from low.
 */
#pragma once

#include "app/low/low_record.h"

namespace kelvra::app::high {

struct HighView {
  low::LowRecord record;
};

}  // namespace kelvra::app::high

#pragma once

#include "app/low/low_record.h"

// The namespace every folder shared before each had its own.
namespace kelvra::app {

struct HighView {
  low::LowRecord record;
};

}  // namespace kelvra::app

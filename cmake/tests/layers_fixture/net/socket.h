#pragma once

// net/ and audio/ sit side by side above base/: neither may use the other.
#include "audio/stream.h"
#include "base/result.h"

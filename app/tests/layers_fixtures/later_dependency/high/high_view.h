#pragma once

// Declared first yet naming low/, declared after it: an upward link.
#include "app/low/low_record.h"

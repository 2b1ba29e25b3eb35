#pragma once

// A path the check cannot follow by folder name.
#include "../high/high_view.h"

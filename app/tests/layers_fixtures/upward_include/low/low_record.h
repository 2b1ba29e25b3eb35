#pragma once

// A lower folder reaching up: the layer check must refuse this.
#include "app/high/high_view.h"

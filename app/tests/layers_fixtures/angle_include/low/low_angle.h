#pragma once

// An upward include in angle brackets: the layer check must refuse it too.
#include <app/high/high_view.h>

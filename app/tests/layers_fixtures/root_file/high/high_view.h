#pragma once

// The programs' own header sits above every folder.
#include "app/program.h"

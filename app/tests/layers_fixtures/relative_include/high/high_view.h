#pragma once

#include "app/low/low_record.h"

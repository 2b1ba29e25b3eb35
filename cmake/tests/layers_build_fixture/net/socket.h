/*
 * Empty, yet defined in full, since Record holds it by value.
 */
#pragma once

struct Socket {};

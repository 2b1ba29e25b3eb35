/*
 * Compiles the HTTP operations once, as the empty macro argument drops `extern`.
 */
#include "net/stream_operations.h"

KELVRA_HTTP_OPERATIONS()

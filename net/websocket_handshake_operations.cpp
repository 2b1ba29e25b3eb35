/*
 * Expands the handshake operations macro from net/stream_operations.h in its own source file.
 */
#include "net/stream_operations.h"

KELVRA_WEBSOCKET_HANDSHAKE_OPERATIONS()

/*
 * Expands the message operations macro from net/stream_operations.h in its own source file.
 */
#include "net/stream_operations.h"

KELVRA_WEBSOCKET_MESSAGE_OPERATIONS()

/*
 * Makes a base/ header depend on net/ by holding a Socket.
 */
#pragma once

#include "net/socket.h"

struct Record {
  Socket socket;
};

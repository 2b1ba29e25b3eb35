/*
 * Hands the command line to driver_setup_main, which ends the process.
 */
#include "driver-setup/driver_setup.h"

int main(int argc, char** argv) { kelvra::driver_setup::driver_setup_main(argc, argv); }

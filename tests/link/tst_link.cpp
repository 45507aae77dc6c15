/*
 * Runs the TstLink slots through the suite's VX520_TEST_MAIN entry point.
 */
#include "tst_link.h"

VX520_TEST_MAIN(TstLink)

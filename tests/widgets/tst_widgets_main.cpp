/*
 * Entry point of the widget test executable, made for TstWidgets by VX520_TEST_MAIN.
 */
#include "tst_widgets.h"

VX520_TEST_MAIN(TstWidgets)

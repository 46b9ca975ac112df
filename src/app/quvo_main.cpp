/*
 * Runs the application with default options and returns its exit code.
 */
#include "app/run.h"

int main() { return quvo::app::run(); }

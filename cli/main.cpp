/*
 * Passes the arguments to run, whose result becomes the exit status.
 */
#include "cli/app.h"

int main(int argc, char** argv) { return ontologie::cli::run(argc, argv); }

// The process entry of velmo-player after its command line: the shell's start-up in the
// platform's order, the application's run and its end.
#pragma once

// Answers the exit status (0, 1 start-up failure, 2 bad command line or script).
int VelmoPlayerMain(int argc, const char** argv, const char* defaultBundle);

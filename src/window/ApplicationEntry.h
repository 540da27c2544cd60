#pragma once
// The program's entry behind main(): claims the single instance (or hands the command line over
// to the running one) and then runs the window toolkit. Returns the process's exit code.
int RunApplication(int argc, char** argv);

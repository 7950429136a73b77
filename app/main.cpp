/*
 * Hands the command line to Program::Main and returns its result as the exit code.
 */
#include "app/Program.h"

int main(int argc, char** argv)
{
    return Program::Main(argc, argv);
}

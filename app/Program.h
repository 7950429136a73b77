#pragma once

// The executable's entry: starts the engine, then runs its headless server ("--server" first) or
// the windowed program.
class Program
{
public:
    static int Main(int argc, char** argv);
};

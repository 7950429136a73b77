#pragma once

#include <functional>

class App;

// The executable's entry: starts the engine, then runs its headless server ("--server" first) or
// the windowed program.
class Program
{
public:
    static int Main(int argc, char** argv);
    // The same; in the windowed program `started` runs on the UI thread once the main window is
    // shown (end-to-end drivers play a user there).
    static int Main(int argc, char** argv, const std::function<void(App&)>& started);
};

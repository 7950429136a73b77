// What ALSA and JACK print while PortAudio looks for devices goes to the engine's log at debug level,
// so that a scan prints nothing of theirs by default.
#include "tessaro/audio/PortAudioHost.h"
#include "tessaro/core/EngineLog.h"

#include <QTemporaryDir>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

using namespace tessaro;

namespace {

// What the process writes on standard error while `act` runs.
template <typename Act> std::string StandardError(Act act)
{
    QTemporaryDir folder;
    const std::string path = folder.path().toStdString() + "/stderr";
    std::fflush(stderr);
    const int saved = dup(STDERR_FILENO);
    const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(file, STDERR_FILENO);
    close(file);
    act();
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool HasLibraryNoise(const std::string& text)
{
    for (const char* noise : {"ALSA lib", "jack server", "Cannot connect to server", "JackShm"}) {
        if (text.find(noise) != std::string::npos)
            return true;
    }
    return false;
}

} // namespace

TEST(AudioLibraryMessages, AScanPrintsNothingOfTheSoundLibrariesUnlessTheLogAsksForDebug)
{
    // Without a sound server or cards, ALSA and JACK have plenty to say.
    unsetenv("PULSE_SERVER");
    SetLogLevel(LogLevel::Warning);
    const std::string quiet = StandardError([] { PortAudioHost::Instance().ScanOutputDevices(); });
    EXPECT_FALSE(HasLibraryNoise(quiet)) << quiet;

    SetLogLevel(LogLevel::Debug);
    const std::string logged = StandardError([] { PortAudioHost::Instance().ScanOutputDevices(); });
    ResetLogLevel();
    std::istringstream lines(logged);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty()) {
            EXPECT_EQ(line.rfind("tessaro[debug] ", 0), 0u) << line;
        }
    }
}

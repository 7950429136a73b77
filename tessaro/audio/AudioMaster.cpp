/*
 * Keeps the attached outputs in a list under one mutex and reports the largest buffered time among
 * the open ones.
 */
#include "tessaro/audio/AudioMaster.h"

#include "tessaro/audio/AudioOutput.h"

#include <algorithm>
#include <cmath>

namespace tessaro {

void AudioMaster::Attach(const AudioOutput* output)
{
    std::lock_guard lock(_mutex);
    if (std::find(_outputs.begin(), _outputs.end(), output) == _outputs.end())
        _outputs.push_back(output);
}

void AudioMaster::Detach(const AudioOutput* output)
{
    std::lock_guard lock(_mutex);
    _outputs.erase(std::remove(_outputs.begin(), _outputs.end(), output), _outputs.end());
}

std::uint32_t AudioMaster::BufferMs() const
{
    // Held through the loop, so an output being destroyed waits in Detach while it is read here.
    std::lock_guard lock(_mutex);
    double most = 0.0;
    for (const AudioOutput* output : _outputs)
        if (output->IsOpen())
            most = std::max(most, output->BufferedSeconds());
    // 0.0426 s gives 43; no open output gives 0.
    return static_cast<std::uint32_t>(std::lround(most * 1000.0));
}

} // namespace tessaro

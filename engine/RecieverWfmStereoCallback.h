#pragma once

#include "engine/TessaroCallbackInterfaces.h"
#include "engine/TessaroListeners.h"

#include <cstdint>

// Passes each stereo pilot lock state to its listener on the engine's thread.
class RecieverWfmStereoCallback : public ITessaroReceiverWfmStereoCallback
{
public:
    explicit RecieverWfmStereoCallback(IWfmStereoListener* listener);
    ~RecieverWfmStereoCallback() override;

    void Execute(std::uint64_t id, bool stereoPllLocked) override;

private:
    IWfmStereoListener* _listener;
};

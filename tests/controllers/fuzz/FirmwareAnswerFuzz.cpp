// A network receiver's answer to the firmware query: any bytes give a version record, or the
// empty record that tells the caller there is none.

#include "controllers/NzephVersionChecker.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray answer = FuzzSupport::Bytes(data, size);
    const NzephFirmwareVersion version = NzephVersionChecker::ParseAnswer(answer);
    FUZZ_CHECK(NzephVersionChecker::ParseAnswer(answer) == version, "one answer read two ways");
    return 0;
}

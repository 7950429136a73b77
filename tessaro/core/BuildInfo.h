#pragma once

namespace tessaro {

const char* BuildHash();

} // namespace tessaro

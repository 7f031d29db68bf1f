// Utils: the root module of the helper library, with its three process-wide
// switches. Nothing in the library reads them; they are for its clients.
#pragma once

#include "utils_debug.hpp"

namespace Utils {

// Another name for Utils_Debug::Debug_Flag_9.
inline bool& Debug_Mode = Utils_Debug::Debug_Flag_9;
extern bool Assert_Enabled;
extern bool Main_Done;

}  // namespace Utils

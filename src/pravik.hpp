// Pravik: the tool's entry point and control flow.
#pragma once

namespace Pravik {

// Raised when a unit holds a task type declaration.
inline constexpr const char* Feature_Not_Implemented = "PRAVIK.FEATURE_NOT_IMPLEMENTED";

}  // namespace Pravik

/*
 * Defines two of the Utils switches; both start false.
 */
#include "utils.hpp"

namespace Utils {

bool Assert_Enabled = false;
bool Main_Done = false;

}  // namespace Utils

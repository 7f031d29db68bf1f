// Utils_Debug: 35 process-wide debug flags, named by the characters 1 to 9
// and a to z, all false when the process starts.
#pragma once

#include <string_view>

namespace Utils_Debug {

extern bool Debug_Flag_1, Debug_Flag_2, Debug_Flag_3, Debug_Flag_4, Debug_Flag_5, Debug_Flag_6,
    Debug_Flag_7, Debug_Flag_8, Debug_Flag_9;
extern bool Debug_Flag_A, Debug_Flag_B, Debug_Flag_C, Debug_Flag_D, Debug_Flag_E, Debug_Flag_F,
    Debug_Flag_G, Debug_Flag_H, Debug_Flag_I, Debug_Flag_J, Debug_Flag_K, Debug_Flag_L, Debug_Flag_M,
    Debug_Flag_N, Debug_Flag_O, Debug_Flag_P, Debug_Flag_Q, Debug_Flag_R, Debug_Flag_S, Debug_Flag_T,
    Debug_Flag_U, Debug_Flag_V, Debug_Flag_W, Debug_Flag_X, Debug_Flag_Y, Debug_Flag_Z;

// Sets the flag that C names; any other character (0, upper case, ...) is ignored.
void Set_Debug_Flag(char c, bool val);
// Switches on the flag of every character of Options that names one.
void Set_Debug_Options(std::string_view options);

}  // namespace Utils_Debug

/*
 * Stores the debug flags and sets them from characters. Each of the digits 1 to 9 and each
 * lower-case letter is mapped through a pointer table to its flag.
 */
#include "utils_debug.hpp"

namespace Utils_Debug {

bool Debug_Flag_1 = false, Debug_Flag_2 = false, Debug_Flag_3 = false, Debug_Flag_4 = false,
     Debug_Flag_5 = false, Debug_Flag_6 = false, Debug_Flag_7 = false, Debug_Flag_8 = false,
     Debug_Flag_9 = false;
bool Debug_Flag_A = false, Debug_Flag_B = false, Debug_Flag_C = false, Debug_Flag_D = false,
     Debug_Flag_E = false, Debug_Flag_F = false, Debug_Flag_G = false, Debug_Flag_H = false,
     Debug_Flag_I = false, Debug_Flag_J = false, Debug_Flag_K = false, Debug_Flag_L = false,
     Debug_Flag_M = false, Debug_Flag_N = false, Debug_Flag_O = false, Debug_Flag_P = false,
     Debug_Flag_Q = false, Debug_Flag_R = false, Debug_Flag_S = false, Debug_Flag_T = false,
     Debug_Flag_U = false, Debug_Flag_V = false, Debug_Flag_W = false, Debug_Flag_X = false,
     Debug_Flag_Y = false, Debug_Flag_Z = false;

namespace {

// The tables are in character order, so the character minus '1' or 'a' gives a flag's index.
bool* const Digit_Flags[] = {&Debug_Flag_1, &Debug_Flag_2, &Debug_Flag_3, &Debug_Flag_4, &Debug_Flag_5,
                             &Debug_Flag_6, &Debug_Flag_7, &Debug_Flag_8, &Debug_Flag_9};
bool* const Letter_Flags[] = {&Debug_Flag_A, &Debug_Flag_B, &Debug_Flag_C, &Debug_Flag_D, &Debug_Flag_E,
                              &Debug_Flag_F, &Debug_Flag_G, &Debug_Flag_H, &Debug_Flag_I, &Debug_Flag_J,
                              &Debug_Flag_K, &Debug_Flag_L, &Debug_Flag_M, &Debug_Flag_N, &Debug_Flag_O,
                              &Debug_Flag_P, &Debug_Flag_Q, &Debug_Flag_R, &Debug_Flag_S, &Debug_Flag_T,
                              &Debug_Flag_U, &Debug_Flag_V, &Debug_Flag_W, &Debug_Flag_X, &Debug_Flag_Y,
                              &Debug_Flag_Z};

}  // namespace

void Set_Debug_Flag(char c, bool val) {
    // For example, '3' gives index 2, which is Debug_Flag_3, and 'c' gives index 2, which is
    // Debug_Flag_C. Upper-case letters and '0' match neither range and are ignored.
    if (c >= '1' && c <= '9') {
        *Digit_Flags[c - '1'] = val;
    } else if (c >= 'a' && c <= 'z') {
        *Letter_Flags[c - 'a'] = val;
    }
}

// Flags are only switched on here, never off: "1az" sets Debug_Flag_1, Debug_Flag_A and
// Debug_Flag_Z and leaves the others as they were.
void Set_Debug_Options(std::string_view options) {
    for (char c : options) {
        Set_Debug_Flag(c, true);
    }
}

}  // namespace Utils_Debug

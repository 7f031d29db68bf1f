#include "vuro_processing.hpp"

#include "ada_exception.hpp"

namespace Vuro_Processing {

void Process_Main_Procedure(const Ada_Node&) {
    Ada::Raise(Ada::Program_Error, "main procedure conversion not built yet");
}

void Process_Package_Body(const Ada_Node&) {
    Ada::Raise(Ada::Program_Error, "package body conversion not built yet");
}

void Process_Package_Spec(const Ada_Node&) {
    Ada::Raise(Ada::Program_Error, "package specification conversion not built yet");
}

}  // namespace Vuro_Processing

#include "core/ProgramInit.h"

namespace modProgramSpecific {

void doInitProgram()
{
}

} // namespace modProgramSpecific

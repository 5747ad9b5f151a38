#include "windows/startup/ProgramInit.h"

namespace modProgramSpecific {

void doInitProgram()
{
}

} // namespace modProgramSpecific

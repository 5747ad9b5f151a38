#pragma once
// The program-specific part of the launch set-up.

namespace modProgramSpecific {

// Runs right after the branding values are assigned. This program needs no extra set-up.
void doInitProgram();

} // namespace modProgramSpecific

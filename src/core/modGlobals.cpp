/*
 * Storage for state that several windows share; each value starts empty, null or false.
 */
#include "core/modGlobals.h"

namespace modGlobals {

QString screenURL;
QImage screenshot;
bool screenCompleted = false;
QString lastFolder;
bool bLoadingHomePage = false;

} // namespace modGlobals

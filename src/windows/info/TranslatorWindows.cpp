#include "windows/info/TranslatorWindows.h"

QList<modProgramSpecific::TranslatorWindow> translatorWindows()
{
    // The windows of the translator's file join this list as they are built,
    // in the order of translatorWindowPrefixes().
    return {};
}

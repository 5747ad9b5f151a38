#pragma once
// The windows whose texts go into the translator's file, each with its accessor.

#include "windows/info/TranslationFile.h"

QList<modProgramSpecific::TranslatorWindow> translatorWindows();

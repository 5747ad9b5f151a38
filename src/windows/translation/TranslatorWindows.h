#pragma once
// The windows whose texts go into the translator's file, each with its accessor.

#include "windows/translation/TranslationFile.h"

QList<modProgramSpecific::TranslatorWindow> translatorWindows();

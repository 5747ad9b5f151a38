#pragma once
// The text and data files of the bundle: one accessor per file, named after it.
// An accessor reads its whole file at its first call and returns that content at
// every later call of the run; a missing or unreadable file gives the empty
// result, also at later calls (an empty result means the file was not shipped).

#include <QByteArray>
#include <QString>
#include <optional>

// Every accessor returns the file's bytes exactly as they are (a byte-order mark,
// line endings and all); texts are UTF-8 and are decoded by the code that shows them.

namespace bundleTexts {

// For tests: the accessor of the bundle file fileName ("Localization.txt")
// returns bytes in place of the file's content (the empty bytes: a file not
// shipped) until the stand-in is taken away with std::nullopt.
void setStandIn(const QString &fileName, std::optional<QByteArray> bytes);

// The stand-in set for fileName, if any.
std::optional<QByteArray> standIn(const QString &fileName);

} // namespace bundleTexts

// Texts.
QByteArray HelpEN(); // "HelpEN.txt": the English help, in the language-file layout
QByteArray installagreement(); // "installagreement.txt": the user agreement shown at first start
QByteArray adserverstxt(); // "adservers.txt.txt": the advertising-server list, in hosts-file form
QByteArray Localization(); // "Localization.txt": the program's translations, every language
QByteArray LocalizationGlobal(); // "LocalizationGlobal.txt": the shared translations

// Data files: the bytes of a JPEG picture each, for modUsefulFunctions::StringToPicture.
// Preset backgrounds 1 to 12 ("bkgPic01.dat" ...) and their small previews ("thbkgPic01.dat" ...).
QByteArray bkgPic01();
QByteArray bkgPic02();
QByteArray bkgPic03();
QByteArray bkgPic04();
QByteArray bkgPic05();
QByteArray bkgPic06();
QByteArray bkgPic07();
QByteArray bkgPic08();
QByteArray bkgPic09();
QByteArray bkgPic10();
QByteArray bkgPic11();
QByteArray bkgPic12();
QByteArray thbkgPic01();
QByteArray thbkgPic02();
QByteArray thbkgPic03();
QByteArray thbkgPic04();
QByteArray thbkgPic05();
QByteArray thbkgPic06();
QByteArray thbkgPic07();
QByteArray thbkgPic08();
QByteArray thbkgPic09();
QByteArray thbkgPic10();
QByteArray thbkgPic11();
QByteArray thbkgPic12();
// The same two sets by number: preset n (1 to 12); the empty result for any other n.
QByteArray presetBackgroundBytes(int n);
QByteArray presetPreviewBytes(int n);
// Built-in site thumbnails ("THMCartoonNetwork.dat" ...).
QByteArray THMCartoonNetwork();
QByteArray THMCrayola();
QByteArray THMDisney();
QByteArray THMFunbrain();
QByteArray THMKidMango();
QByteArray THMKidsVidz();
QByteArray THMKidzui();
QByteArray THMLeadingToReading();
QByteArray THMNick();
QByteArray THMPBSKids();
QByteArray THMPlayKidsGames();
QByteArray THMPoptropica();
QByteArray THMSesameStreet();
QByteArray THMStarfall();

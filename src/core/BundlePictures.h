#pragma once
// The pictures of the bundle: one accessor per picture file, named after it. An
// accessor loads its file at its first call and returns the same picture for the
// rest of the run; while the file cannot be opened it returns a null picture and
// looks again at its next call. A masked picture takes its transparency from its
// mask picture (white transparent, black opaque), applied once when it loads.

#include <QImage>

// Pictures, with what shows them.
QImage programsplash(); // "programsplash.jpg": the splash window's picture, 480 by 320
QImage programbanner(); // "programbanner.jpg": the banner strip of the agreement, language chooser and about box, 501 by 73
QImage v_1_0907(); // "v_1_0907.png", mask v_1_0907Mask: menu Quit; the settings window's mark for a missing or unconfirmed password
QImage v_1_0906(); // "v_1_0906.png", mask v_1_0906Mask: the settings window's mark for a confirmed password
QImage v_1_0904(); // "v_1_0904.png", mask v_1_0904Mask1: menus Add Website and Select All
QImage v_1_02111(); // "v_1_02111.png", mask v_1_0211Mask1: menu Edit Sites
QImage v_1_09081(); // "v_1_09081.png": menu Settings
QImage v_1_0709(); // "v_1_0709.png", mask v_1_0709Mask3: menus Undo and Back
QImage v_1_0608(); // "v_1_0608.png": menu Cut
QImage v_1_0610(); // "v_1_0610.png": menu Copy
QImage v_1_0609(); // "v_1_0609.png": menu Paste
QImage v_1_0809(); // "v_1_0809.png": menu Clear
QImage v_1_08013(); // "v_1_08013.png", mask v_1_0801Mask3: menu Forward
QImage v_1_01033(); // "v_1_01033.png", mask v_1_0103Mask3: menu Home
QImage v_1_05012(); // "v_1_05012.png", mask v_1_0501Mask1: menu Kid Mode
QImage v_1_0413(); // "v_1_0413.png": menu Change Languages
QImage SymbolInformation(); // "Symbol-Information.png": menu About; the about box's 16 by 16 marks
QImage SymbolHelp(); // "Symbol-Help.png": menu Help
QImage v_1_07092(); // "v_1_07092.png", mask v_1_0709Mask1: main toolbar Back
QImage v_1_08011(); // "v_1_08011.png", mask v_1_0801Mask1: main toolbar Forward
QImage v_1_01032(); // "v_1_01032.png": main toolbar Home
QImage v_1_09041(); // "v_1_09041.png": main toolbar Add Website
QImage v_1_0211(); // "v_1_0211.png", mask v_1_0211Mask: main toolbar Sites
QImage v_1_0908(); // "v_1_0908.png": main toolbar Settings
QImage v_1_05011(); // "v_1_05011.png", mask v_1_0501Mask: main toolbar Kid Mode
QImage v_1_03081(); // "v_1_0308.png", mask v_1_0308Mask1: main toolbar website button
QImage Arrow_10(); // "Arrow_10.png", mask Arrow_10Mask: kid-mode Back button and tool item
QImage Arrow_8(); // "Arrow_8.png", mask Arrow_8Mask: kid-mode Forward button and tool item
QImage House(); // "House.png", mask HouseMask: kid-mode Home button and tool item
QImage Delete_3(); // "Delete_3.png", mask Delete_3Mask: kid-mode Exit button and tool item

// Masks: each belongs to the one picture above that names it, which applies it.
QImage v_1_0907Mask(); // "v_1_0907Mask.png"
QImage v_1_0906Mask(); // "v_1_0906Mask.png"
QImage v_1_0904Mask1(); // "v_1_0904Mask1.png"
QImage v_1_0211Mask1(); // "v_1_0211Mask1.png"
QImage v_1_0709Mask3(); // "v_1_0709Mask3.png"
QImage v_1_0801Mask3(); // "v_1_0801Mask3.png"
QImage v_1_0103Mask3(); // "v_1_0103Mask3.png"
QImage v_1_0501Mask1(); // "v_1_0501Mask1.png"
QImage v_1_0709Mask1(); // "v_1_0709Mask1.png"
QImage v_1_0801Mask1(); // "v_1_0801Mask1.png"
QImage v_1_0211Mask(); // "v_1_0211Mask.png"
QImage v_1_0501Mask(); // "v_1_0501Mask.png"
QImage v_1_0308Mask1(); // "v_1_0308Mask1.png"
QImage Arrow_10Mask(); // "Arrow_10Mask.png"
QImage Arrow_8Mask(); // "Arrow_8Mask.png"
QImage HouseMask(); // "HouseMask.png"
QImage Delete_3Mask(); // "Delete_3Mask.png"

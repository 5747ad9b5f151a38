#pragma once
// What the settings store file itself holds, read through a connection of its
// own, as another program would read it: not the program's settings in memory.
// Names and values are read as the store keeps them (UTF-8 bytes stored as text).

#include <QString>
#include <optional>

namespace pnTest {

// The value of the first row that carries the name; nothing when no row does
// or the file cannot be read.
std::optional<QString> storedValue(const QString &path, const QString &name);
// How many rows carry the name; -1 when the file cannot be read.
int storedRows(const QString &path, const QString &name);

} // namespace pnTest

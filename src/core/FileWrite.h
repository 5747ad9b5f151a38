#pragma once
// Replacing a whole file so that a failed write never leaves a truncated file behind.

#include <QByteArray>
#include <QString>

// Writes data to a temporary file next to path and renames it over path once everything
// is on disk. Returns false (and leaves any old file as it was) when anything fails.
bool writeFileAtomically(const QString &path, const QByteArray &data);

// Copies the file source to target the same way: the copy is made under a
// temporary name next to target and renamed over it once complete, so a copy
// that fails leaves any old target as it was. False when anything fails.
bool copyFileAtomically(const QString &source, const QString &target);

#pragma once
// Another program on the program's files: a separate process, started and
// waited for. The settings file is written by the sqlite3 command-line tool,
// as a second copy of the program (or any other program) would write it.

#include <QString>
#include <QStringList>

namespace pnTest {

// Runs program with its arguments and waits for it to end; whether it ended
// with exit code 0. What it printed on error goes to the test's log.
bool otherProgramRuns(const QString &program, const QStringList &arguments);

// Runs the SQL on the settings file at path in the sqlite3 tool (waiting up
// to 5 s for another connection's lock); whether it succeeded.
bool otherProgramWritesStore(const QString &path, const QString &sql);

} // namespace pnTest

#pragma once
// The program itself in a child process of the benchmark, as measurements of
// the whole program run it: on a data folder of a user past the first launch,
// with the web profile's cache and settings beside it, started as main() starts
// it up to the splash, whose wait is left out.

#include <QProcessEnvironment>
#include <QString>

namespace bench {

// Makes `dataHome` the data home of a user who has accepted the agreement and
// chosen a language (the settings store made there).
void prepareReturningUser(const QString &dataHome);

// The environment of a child process on that data home: the benchmark's
// own, with `variable` set to `value` (what the child is to do).
QProcessEnvironment childEnvironment(const QString &dataHome, const QString &variable, const QString &value);

// In the child: the data home the parent prepared (the benchmark's main()
// gives every run a data home of its own first).
void useParentsDataHome();

// In the child: the program's ports installed and its start-up run up to the
// splash (the process ends with 2 when the start-up stops there).
void startProgram();

} // namespace bench

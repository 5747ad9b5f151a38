#pragma once
// Milliseconds spent in each stage of the start-up road, for the start-up
// benchmark. Recording is off until begin() is called, so the program's own
// runs pay one test of a flag per stage.

#include <QList>
#include <QString>

namespace startupStages {

struct Stage {
    QString name;
    qint64 ms = 0;
};

// Starts the clock and forgets earlier stages.
void begin();
// Ends the stage running since the last mark (or begin()) under `name`; a
// name met again adds to its stage.
void mark(const char *name);
// Time since the last mark that no stage has taken yet is left out.
QList<Stage> stages();

} // namespace startupStages

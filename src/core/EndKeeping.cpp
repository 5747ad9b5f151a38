#include "core/EndKeeping.h"

#include <QCoreApplication>
#include <QPointer>
#include <vector>

namespace endKeeping {

namespace {

struct Keeper {
    QPointer<QObject> owner;
    std::function<void()> keep;
};

// The work of the owners still there (a closed window is made anew at its
// next use, and hands its work over again).
std::vector<Keeper> &keepers()
{
    static std::vector<Keeper> all;
    std::erase_if(all, [](const Keeper &keeper) { return !keeper.owner; });
    return all;
}

} // namespace

void add(QObject *owner, std::function<void()> keep)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, owner, keep);
    keepers().push_back({owner, std::move(keep)});
}

void keepNow()
{
    // A copy: a keeper may hand over more work meanwhile.
    const std::vector<Keeper> now = keepers();
    for (const Keeper &keeper : now) {
        if (keeper.owner)
            keeper.keep();
    }
}

} // namespace endKeeping

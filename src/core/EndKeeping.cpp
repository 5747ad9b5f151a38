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

std::vector<Keeper> &keepers()
{
    static std::vector<Keeper> all;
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
    std::vector<Keeper> &all = keepers();
    std::erase_if(all, [](const Keeper &keeper) { return !keeper.owner; });
    // A copy: a keeper may hand over more work meanwhile.
    const std::vector<Keeper> now = all;
    for (const Keeper &keeper : now) {
        if (keeper.owner)
            keeper.keep();
    }
}

} // namespace endKeeping

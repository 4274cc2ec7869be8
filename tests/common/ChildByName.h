#pragma once

#include <QLatin1StringView>
#include <QObject>

namespace TestUi {

// A window's part by its object name, the way the tests drive windows. A
// name that is not there stops the run at once, naming it: every later step
// would only fail less clearly.
template <typename T>
T *child(const QObject *parent, const char *name)
{
    T *c = parent->findChild<T *>(QLatin1StringView(name));
    if (!c)
        qFatal("missing %s", name);
    return c;
}

} // namespace TestUi

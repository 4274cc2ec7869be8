// The program's version and build date. The version is the project's own in
// CMake, given to this file alone so that a new version rebuilds only it.

#include "My_Classes.h"

#include <QDate>
#include <QLocale>

QString programVersion()
{
    return QStringLiteral(ORVANE_VERSION);
}

QString programBuildDate()
{
    // __DATE__ is "Mmm dd yyyy" with a space before a one-digit day.
    const QString text = QString::fromLatin1(__DATE__).simplified();
    const QDate date = QLocale::c().toDate(text, QStringLiteral("MMM d yyyy"));
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : text;
}

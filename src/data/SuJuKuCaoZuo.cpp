/*
 * Quotes text and dates as SQL string literals, doubling embedded single quotes.
 */
#include "SuJuKuCaoZuo.h"

QString QuotedStr(const QString &text)
{
    QString inner = text;
    inner.replace(u'\'', QStringLiteral("''"));
    return u'\'' + inner + u'\'';
}

QString QuotedDate(QDate date)
{
    return QuotedStr(QStringLiteral("%1-%2-%3").arg(date.year()).arg(date.month()).arg(date.day()));
}

/*
 * Turns a password into a string holding the scheme, a random salt and a SHA-256 digest, joined by
 * '$'. A typed password is checked by recomputing the digest with the stored salt. Both functions
 * depend on that three-part format.
 */
#include "GuanLiMiMa.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QStringList>

namespace {

QByteArray digest(const QByteArray &salt, const QString &password)
{
    return QCryptographicHash::hash(QByteArray(salt + password.toUtf8()), QCryptographicHash::Sha256);
}

} // namespace

QString hashGuanLiMiMa(const QString &password)
{
    QByteArray salt(16, '\0');
    // Fills the 16 salt bytes as four 32-bit words from the system generator.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), salt.size() / 4);
    return QStringLiteral("sha256$") + QString::fromLatin1(salt.toHex()) + u'$'
        + QString::fromLatin1(digest(salt, password).toHex());
}

bool guanLiMiMaMatches(const QString &typed, const QString &stored)
{
    const QStringList parts = stored.split(u'$');
    // A stored string that does not have exactly three parts, or that names another scheme, never
    // matches.
    if (parts.size() != 3 || parts[0] != u"sha256")
        return false;
    const QByteArray salt = QByteArray::fromHex(parts[1].toLatin1());
    const QByteArray expected = QByteArray::fromHex(parts[2].toLatin1());
    const QByteArray actual = digest(salt, typed);
    // Compare in constant time.
    if (expected.size() != actual.size() || expected.isEmpty())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < actual.size(); ++i)
        diff |= static_cast<unsigned char>(actual[i] ^ expected[i]);
    return diff == 0;
}

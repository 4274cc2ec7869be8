#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class FbConnection;

// The print-template store: table dymb(mblx kind, mbm name, mb the template
// file) of the account set's template database. Names are unique within a
// kind by convention only. Texts go into the statements through QuotedStr,
// template files as bound blob parameters. Each operation returns false and
// the database's text in *error when the statement fails.
namespace MuBanKu {

// The template names of a kind, in name order.
bool list(FbConnection &con, const QString &kind, QStringList *names, QString *error);

enum class ExtractResult {
    Ok,
    QueryFailed,  // the template could not be read
    NotFound,     // not exactly one template of that name
    WriteFailed,  // the file could not be written
};
// Writes the named template's file to `file` (replaced as a whole).
ExtractResult extract(FbConnection &con, const QString &kind, const QString &name, const QString &file,
                      QString *error);

bool add(FbConnection &con, const QString &kind, const QString &name, const QByteArray &content, QString *error);
bool rename(FbConnection &con, const QString &kind, const QString &oldName, const QString &newName, QString *error);
bool remove(FbConnection &con, const QString &kind, const QString &name, QString *error);
// Replaces the content of the named template; false also when no template
// has that name any more.
bool replaceContent(FbConnection &con, const QString &kind, const QString &name, const QByteArray &content,
                    QString *error);

// The template name given by a file: its file name with every occurrence of
// its extension removed ("送货单.fr3" → "送货单").
QString nameFromFile(const QString &path);

} // namespace MuBanKu

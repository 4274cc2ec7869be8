// Build tool: makes a database file from DDL scripts, and optionally loads
// print templates into its dymb table.
//   orvane_makedb <output.mdb> <script.sql>... [--templates <list.txt>]
// The list names one template a line: kind|name|file, the file relative to
// the list's folder; blank lines and lines starting with # are skipped.
// The file is built under a temporary name and renamed at the end, so a
// failed build never leaves a half-made database behind.

#include "platform/firebird/FbConnection.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QDir>

#include <cstdio>

namespace {

// Splits a script into statements: ";" (or the terminator chosen with
// SET TERM) ends a statement outside quotes and comments.
QStringList splitScript(const QString &script)
{
    QStringList statements;
    QString terminator = QStringLiteral(";");
    QString current;
    const qsizetype n = script.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = script[i];
        if (c == u'\'' || c == u'"') {
            const qsizetype end = script.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? n : end + 1;
            current += QStringView(script).mid(i, stop - i);
            i = stop;
            continue;
        }
        if (c == u'-' && i + 1 < n && script[i + 1] == u'-') {
            const qsizetype end = script.indexOf(u'\n', i);
            i = end < 0 ? n : end;
            continue;
        }
        if (c == u'/' && i + 1 < n && script[i + 1] == u'*') {
            const qsizetype end = script.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
            continue;
        }
        if (QStringView(script).mid(i).startsWith(terminator)) {
            const QString statement = current.trimmed();
            current.clear();
            i += terminator.size();
            if (statement.startsWith(QStringLiteral("set term"), Qt::CaseInsensitive)) {
                terminator = statement.mid(8).trimmed();
                continue;
            }
            if (!statement.isEmpty())
                statements << statement;
            continue;
        }
        current += c;
        ++i;
    }
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

int fail(const QString &message)
{
    std::fprintf(stderr, "orvane_makedb: %s\n", message.toLocal8Bit().constData());
    return 1;
}

// Inserts every template of the list as a row of dymb, its file bound as a blob.
bool loadTemplates(FbConnection &con, const QString &listPath, QString *error)
{
    QFile list(listPath);
    if (!list.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1").arg(listPath);
        return false;
    }
    const QDir folder = QFileInfo(listPath).absoluteDir();
    const QStringList lines = QString::fromUtf8(list.readAll()).split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const QStringList parts = line.split(u'|');
        if (parts.size() != 3) {
            *error = QStringLiteral("%1:%2: expected kind|name|file").arg(listPath).arg(i + 1);
            return false;
        }
        QFile file(folder.filePath(parts[2].trimmed()));
        if (!file.open(QIODevice::ReadOnly)) {
            *error = QStringLiteral("cannot read %1").arg(file.fileName());
            return false;
        }
        FbError e;
        if (!con.execute(QStringLiteral("insert into dymb (mblx, mbm, mb) values (:mblx, :mbm, :mb)"), &e,
                         {parts[0].trimmed(), parts[1].trimmed(), file.readAll()})) {
            *error = QStringLiteral("%1: %2").arg(file.fileName(), e.message);
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString templateList;
    if (const qsizetype at = args.indexOf(QStringLiteral("--templates")); at >= 0) {
        if (at + 1 >= args.size())
            return fail(QStringLiteral("--templates needs a list file"));
        templateList = args[at + 1];
        args.remove(at, 2);
    }
    if (args.size() < 2)
        return fail(QStringLiteral("usage: orvane_makedb <output.mdb> <script.sql>... [--templates <list.txt>]"));

    const QString output = QFileInfo(args[0]).absoluteFilePath();
    QDir().mkpath(QFileInfo(output).absolutePath());
    const QString temporary = output + QStringLiteral(".part");
    QFile::remove(temporary);

    FbConnection con;
    FbConnection::Params params;
    params.database = temporary;
    params.password = QStringLiteral("masterkey");
    FbError error;
    if (!con.create(params, 8192, &error))
        return fail(QStringLiteral("cannot create %1: %2").arg(temporary, error.message));

    for (const QString &scriptPath : args.mid(1)) {
        QFile file(scriptPath);
        if (!file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("cannot read %1").arg(scriptPath));
        const QString script = QString::fromUtf8(file.readAll());
        for (const QString &statement : splitScript(script)) {
            if (!con.execute(statement, &error)) {
                con.close();
                QFile::remove(temporary);
                return fail(QStringLiteral("%1: %2\n%3").arg(scriptPath, error.message, statement));
            }
        }
    }
    if (!templateList.isEmpty()) {
        QString reason;
        if (!loadTemplates(con, templateList, &reason)) {
            con.close();
            QFile::remove(temporary);
            return fail(reason);
        }
    }
    con.close();
    QFile::remove(output);
    if (!QFile::rename(temporary, output))
        return fail(QStringLiteral("cannot move %1 into place").arg(temporary));
    return 0;
}

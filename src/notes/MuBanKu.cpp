/*
 * Keeps print templates in table dymb and copies one out to a file. Each function builds one
 * statement: kind and name go into the text through QuotedStr, always via where() when a single
 * template is meant, and template bytes are bound as the parameter :mbb. Reads go through
 * FbConnection::query and writes through run(), which wraps execute; either way a failure copies
 * the FbError message into *error only when error is non-null. No state is kept between calls, so
 * any order works.
 */
#include "MuBanKu.h"

#include "data/SuJuKuCaoZuo.h"
#include "platform/firebird/FbConnection.h"

#include <QFileInfo>
#include <QSaveFile>

namespace MuBanKu {

namespace {

// The filter shared by extract, rename, remove and replaceContent, so each matches a template by
// kind and name in the same way. The leading space lets it follow the table name directly.
QString where(const QString &kind, const QString &name)
{
    return QStringLiteral(" where mblx = ") + QuotedStr(kind) + QStringLiteral(" and mbm = ") + QuotedStr(name);
}

// affected, when given, receives the changed-row count from execute; only replaceContent asks for
// it.
bool run(FbConnection &con, const QString &sql, const QVariantList &params, QString *error, int *affected = nullptr)
{
    FbError e;
    if (con.execute(sql, &e, params, affected))
        return true;
    if (error)
        *error = e.message;
    return false;
}

} // namespace

bool list(FbConnection &con, const QString &kind, QStringList *names, QString *error)
{
    DataPacket result;
    FbError e;
    if (!con.query(QStringLiteral("select mbm from dymb where mblx = ") + QuotedStr(kind) +
                       QStringLiteral(" order by mbm asc"),
                   &result, &e)) {
        if (error)
            *error = e.message;
        return false;
    }
    // The list is cleared only after the query succeeded, so a failed query leaves the caller's
    // names as they were; names must not be null.
    names->clear();
    for (const QVariantList &row : result.rows)
        names->append(row.value(0).toString());
    return true;
}

ExtractResult extract(FbConnection &con, const QString &kind, const QString &name, const QString &file,
                      QString *error)
{
    DataPacket result;
    FbError e;
    if (!con.query(QStringLiteral("select * from dymb") + where(kind, name), &result, &e)) {
        if (error)
            *error = e.message;
        return ExtractResult::QueryFailed;
    }
    // No row and duplicate rows (names are unique only by convention) both give NotFound, and no
    // file is written or touched then.
    if (result.rows.size() != 1)
        return ExtractResult::NotFound;
    const QByteArray content = result.value(0, u"mb").toByteArray();
    QSaveFile out(file);
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // open, a short write or a failed commit leaves any earlier file as it was.
    if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size() || !out.commit()) {
        if (error)
            *error = out.errorString() + QStringLiteral(" 文件：") + file;
        return ExtractResult::WriteFailed;
    }
    return ExtractResult::Ok;
}

bool add(FbConnection &con, const QString &kind, const QString &name, const QByteArray &content, QString *error)
{
    // The content is bound to :mbb by position in the parameter list, not quoted into the text.
    return run(con,
               QStringLiteral("insert into dymb(mblx, mbm, mb) values (") + QuotedStr(kind) + u',' + QuotedStr(name) +
                   QStringLiteral(", :mbb)"),
               {content}, error);
}

bool rename(FbConnection &con, const QString &kind, const QString &oldName, const QString &newName, QString *error)
{
    return run(con, QStringLiteral("update dymb set mbm = ") + QuotedStr(newName) + where(kind, oldName), {}, error);
}

bool remove(FbConnection &con, const QString &kind, const QString &name, QString *error)
{
    return run(con, QStringLiteral("delete from dymb") + where(kind, name), {}, error);
}

bool replaceContent(FbConnection &con, const QString &kind, const QString &name, const QByteArray &content,
                    QString *error)
{
    int affected = 0;
    if (!run(con, QStringLiteral("update dymb set mb = :mbb") + where(kind, name), {content}, error, &affected))
        return false;
    // execute succeeds even when no row matches, so an update that changed nothing is turned into
    // a failure with its own message here.
    if (affected == 0) {
        if (error)
            *error = QStringLiteral("模板“%1”已不存在").arg(name);
        return false;
    }
    return true;
}

// Example: "d/送货单.fr3" has file name "送货单.fr3" and suffix "fr3", giving "送货单"; "x.tar.gz" has
// suffix "gz", giving "x.tar"; a name with no dot is kept whole.
QString nameFromFile(const QString &path)
{
    const QFileInfo info(path);
    QString name = info.fileName();
    const QString suffix = info.suffix();
    if (!suffix.isEmpty())
        name.remove(u'.' + suffix);
    return name;
}

} // namespace MuBanKu

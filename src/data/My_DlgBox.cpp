/*
 * Sends every message, question and input box through dialogHost() and keeps an error log with the
 * newest entry on top. ShowError shows its box and then calls WriteLog. WriteLog reads the old
 * log, trims it, prepends a masked two-line entry and replaces the file through QSaveFile.
 */
#include "My_DlgBox.h"

#include "data/My_Classes.h"
#include "platform/host/Clock.h"
#include "platform/host/DialogHost.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

constexpr int kLogLines = 100;

QString programCaption()
{
    // Only ShowMessage uses this caption; the other boxes carry fixed captions.
    return AppInfo.Name.isEmpty() ? QStringLiteral("Orvane送货单打印助手") : AppInfo.Name;
}

QStringList readLogLines(const QString &logFile)
{
    QFile file(logFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError()) {
        // A log written by an older copy in the Chinese ANSI code page.
        QStringDecoder gbk("GB18030");
        text = gbk(bytes);
    }
    // An empty or unreadable log gives no lines, so the first entry starts a new file.
    if (text.isEmpty())
        return {};
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lines = text.split(u'\n');
    // A trailing line end would leave an empty last piece, which would add one blank line to the
    // log on each write.
    if (text.endsWith(u'\n'))
        lines.removeLast();
    return lines;
}

} // namespace

void ShowTip(const QString &message)
{
    dialogHost().message(QStringLiteral("友情提示："), message, DialogHost::Icon::None);
}

void ShowMessage(const QString &message)
{
    dialogHost().message(programCaption(), message, DialogHost::Icon::None);
}

bool AskYesNo(const QString &message)
{
    return dialogHost().question(QStringLiteral("友情提示："), message);
}

void ShowError(const QString &message, const QString &errorText, const QString &logFile, qint64 errorNumber)
{
    dialogHost().message(QStringLiteral("软件出错："), message + QStringLiteral("错误号为：") + QString::number(errorNumber),
                         DialogHost::Icon::Error);
    WriteLog(errorText, logFile, errorNumber);
}

QString MaskSecrets(const QString &text)
{
    // Operator password digests (32 hex digits in quotes) and management
    // password hashes.
    static const QRegularExpression md5(QStringLiteral("'[0-9a-fA-F]{32}'"));
    // Either hex field may be empty, so a cut-short hash is masked too.
    static const QRegularExpression salted(QStringLiteral("sha256\\$[0-9a-fA-F]*\\$[0-9a-fA-F]*"));
    QString out = text;
    out.replace(md5, QStringLiteral("'********'"));
    out.replace(salted, QStringLiteral("********"));
    return out;
}

void WriteLog(const QString &errorText, const QString &logFile, qint64 errorNumber)
{
    if (logFile.isEmpty())
        return;
    QStringList lines = readLogLines(logFile);
    if (lines.size() > kLogLines)
        lines = lines.mid(0, kLogLines);
    const QString head = Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" 错误号：")
        + QString::number(errorNumber);
    const QString body = QStringLiteral("    错误内容：") + MaskSecrets(errorText);
    // The body is prepended before the head so that the head ends up as the first line.
    lines.prepend(body);
    lines.prepend(head);
    QSaveFile file(logFile);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    file.commit();
}

bool InputText(const QString &prompt, QString &value, QChar mask, int maxLength)
{
    return dialogHost().inputText(QStringLiteral("友情提示"), prompt, &value, mask, maxLength);
}

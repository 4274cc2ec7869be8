#pragma once

#include <QString>

// How the program talks to the person. Every box goes through dialogHost(),
// so tests can answer and record them.

// OK box captioned "友情提示：".
void ShowTip(const QString &message);
// Plain message box captioned with the program's name.
void ShowMessage(const QString &message);
// Yes/No box captioned "友情提示："; true for Yes.
bool AskYesNo(const QString &message);
// Error box captioned "软件出错：" with message + "错误号为：" + number, then
// the error text and number go to the log file.
void ShowError(const QString &message, const QString &errorText, const QString &logFile, qint64 errorNumber);
// Puts a log entry at the top of the log file (newest first, about 100 lines).
// Password digests in the text are masked. A log that cannot be written is
// skipped: logging never fails the caller.
void WriteLog(const QString &errorText, const QString &logFile, qint64 errorNumber);
// One-line input box captioned "友情提示"; writes value back only when confirmed.
// mask: 0 for none; maxLength: 0 for none.
bool InputText(const QString &prompt, QString &value, QChar mask = QChar(), int maxLength = 0);

// What WriteLog writes in place of secrets.
QString MaskSecrets(const QString &text);

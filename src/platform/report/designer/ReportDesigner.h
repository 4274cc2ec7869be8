#pragma once

#include <QString>

class QWidget;
class Report;

// The visual template designer. It edits the template the report has
// loaded: the page is drawn to scale with its bands, objects are placed and
// changed with the mouse, the keyboard and a property panel, the report's
// bound datasets (with their field aliases) and its registered script
// functions are offered for insertion. Pages cannot be added or deleted, no
// new report can be started and there is no preview.
//
// The report passed in already has its datasets bound with their aliases
// and its script functions registered, so the designer can show them. When
// the person saved, the report holds the saved template afterwards; when
// not, its template is left as it was.

// Opens the modal designer on the report's template; the person edits it and
// saves it to templateFile. Returns true when the file was saved at least once.
bool designReport(Report &report, const QString &templateFile, QWidget *parent = nullptr);

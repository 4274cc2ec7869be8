/*
 * Runs the designer window maximised and modally, and reports whether its template was saved at
 * least once.
 */
#include "ReportDesigner.h"

#include "DesignerWindow.h"

bool designReport(Report &report, const QString &templateFile, QWidget *parent)
{
    DesignerWindow window(report, templateFile, parent);
    window.setWindowState(window.windowState() | Qt::WindowMaximized);
    window.exec();
    return window.savedOnce();
}

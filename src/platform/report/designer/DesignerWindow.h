#pragma once

#include <QDialog>

#include <functional>

class DesignCanvas;
class DesignDocument;
class ExpressionTree;
class PropertyPanel;
class QComboBox;
class QLabel;
class QMenuBar;
class Report;

// The designer's window: menus and tool bars, the data and function trees
// on the left, the page in the middle, the properties on the right. It
// works on a DesignDocument made from the report's template and saves to
// the template file. There is deliberately no way to start a new report, to
// add or delete pages or to preview.
class DesignerWindow : public QDialog
{
    Q_OBJECT
public:
    DesignerWindow(Report &report, const QString &templateFile, QWidget *parent = nullptr);
    ~DesignerWindow() override;

    DesignDocument *document() const { return m_doc; }
    DesignCanvas *canvas() const { return m_canvas; }
    PropertyPanel *propertyPanel() const { return m_panel; }
    ExpressionTree *dataTree() const { return m_dataTree; }
    ExpressionTree *functionTree() const { return m_functionTree; }

    // Saves to the template file; a failure is shown and changes nothing.
    bool save();
    bool savedOnce() const { return m_savedOnce; }

    // Closing with unsaved changes asks whether to save them first: 是 saves
    // and closes, 否 closes without saving, 取消 stays in the design.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QAction *makeAction(const QString &objectName, const QString &text, const QKeySequence &shortcut,
                       const std::function<void()> &slot);
    void buildActions();
    QWidget *buildToolBars();
    QMenuBar *buildMenus();
    void updateActions();
    void updateTitle();
    void copy();
    void paste();
    void insertExpression(const QString &expression);
    void loadBackground();
    void stepZoom(int steps);
    void showMessage(const QString &text);
    bool mayClose();

    Report &m_report;
    QString m_file;
    DesignDocument *m_doc;
    DesignCanvas *m_canvas;
    PropertyPanel *m_panel;
    ExpressionTree *m_dataTree;
    ExpressionTree *m_functionTree;
    QComboBox *m_zoom = nullptr;
    QComboBox *m_pages = nullptr;
    QComboBox *m_grid = nullptr;
    QLabel *m_status = nullptr;
    QLabel *m_position = nullptr;
    bool m_savedOnce = false;
};

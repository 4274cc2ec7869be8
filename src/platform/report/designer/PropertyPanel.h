#pragma once

#include "platform/report/ReportProperties.h"

#include <QWidget>

class DesignDocument;
class QFormLayout;
class QLabel;
class QPlainTextEdit;
class Report;

// The properties of what is selected: the objects (those they share, with
// the values of the first), a band (its kind first) or the page. The rows
// come from the engine's property lists; every change goes through the
// document, which checks it as the file reader would and makes it one undo
// step. A refused value shows its reason and the editor goes back.
class PropertyPanel : public QWidget
{
    Q_OBJECT
public:
    PropertyPanel(DesignDocument *document, const Report *report, QWidget *parent = nullptr);
    ~PropertyPanel() override;

    // Inserts text at the cursor of the text editor when a text object is
    // shown; false otherwise.
    bool insertText(const QString &text);
    void focusTextEditor();
    // Takes the text editor's content; false (with the reason shown) when it
    // does not read.
    bool applyText();
    QString errorText() const;

    // Continuous forms: paper presets beside the named papers.
    struct PaperPreset
    {
        QString caption;
        double width, height;
    };
    static QList<PaperPreset> paperPresets();

private:
    enum class Target { Page, Band, Objects };
    struct Row
    {
        PropertyInfo info;
        QWidget *editor = nullptr;
    };

    void selectionOrDocumentChanged();
    QString signature() const;
    void rebuild();
    void refresh();
    QList<PropertyInfo> properties() const;
    QVariant value(const QString &name) const;
    void commit(const QString &name, const QVariant &value);
    void commitPaper(const QString &choice);
    void showError(const QString &text);
    QWidget *makeEditor(const PropertyInfo &info);
    QWidget *makeTextEditor();
    QWidget *makeImageEditor(const PropertyInfo &info);
    QWidget *makeColorEditor(const PropertyInfo &info);
    void showValue(const Row &row, const QVariant &value);
    bool eventFilter(QObject *watched, QEvent *event) override;

    DesignDocument *m_doc;
    const Report *m_report;
    QLabel *m_title;
    QLabel *m_error;
    QWidget *m_host = nullptr;
    QFormLayout *m_form = nullptr;
    QList<Row> m_rows;
    QString m_signature;
    Target m_target = Target::Page;
    QPlainTextEdit *m_text = nullptr;
    QLabel *m_textCheck = nullptr;
    QString m_loadedText;
};

// Asks for an image file through the dialog host and reads it. False when
// cancelled (error empty) or unreadable (error set).
bool chooseImageFile(QByteArray *bytes, QString *error);

/*
 * Shows editable rows for whatever the DesignDocument has selected, whether the page, one band, or
 * one or more objects, and writes each edit back through the document. A signature of selection
 * kind, page, band and property names decides whether a change needs new rows or only fresh
 * values. Keeping the same rows preserves focus and edits that are not yet taken. Each editor is
 * paired with its PropertyInfo in m_rows. refresh pushes model values into the editors under
 * signal blockers, so showing a value never commits it. A refused commit shows the document's
 * error and refreshes, putting the editor back to the stored value.
 */
#include "PropertyPanel.h"

#include "DesignDocument.h"
#include "DesignerTexts.h"

#include "platform/host/DialogHost.h"
#include "platform/report/Report.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QKeyEvent>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// 16 × 1024 × 1024 = 16,777,216 bytes, the largest image file chooseImageFile accepts.
constexpr qsizetype kMaxImageFile = 16 * 1024 * 1024;

// For example, "fontSize" gives "prop_fontSize"; showValue and the image and colour editors find
// their child widgets by these names.
QString editorName(const QString &property)
{
    return QStringLiteral("prop_") + property;
}

// An invalid colour, meaning none, is drawn as white with a red diagonal.
QIcon swatch(const QColor &colour)
{
    QPixmap pixmap(14, 14);
    pixmap.fill(colour.isValid() ? colour : QColor(Qt::white));
    if (!colour.isValid()) {
        QPainter p(&pixmap);
        p.setPen(Qt::red);
        p.drawLine(0, 13, 13, 0);
    }
    return QIcon(pixmap);
}

QString colourText(const QColor &c)
{
    if (!c.isValid())
        return QString();
    // An opaque colour gives "#rrggbb" and a translucent one "#aarrggbb"; the empty text for an
    // invalid colour matches the editor's placeholder.
    return c.name(c.alpha() == 255 ? QColor::HexRgb : QColor::HexArgb);
}

} // namespace

// Returns false with an empty error when the dialog is cancelled, and false with a message when
// the file cannot be opened or is too large.
bool chooseImageFile(QByteArray *bytes, QString *error)
{
    error->clear();
    const QString path = dialogHost().openFileName(QStringLiteral("选择图片"), QString(),
                                                   QStringLiteral("图片文件|*.png;*.jpg;*.jpeg;*.bmp"));
    if (path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("无法打开图片文件：") + file.errorString();
        return false;
    }
    // The size is checked before reading, so an oversized file is never loaded.
    if (file.size() > kMaxImageFile) {
        *error = QStringLiteral("图片文件过大");
        return false;
    }
    *bytes = file.read(kMaxImageFile + 1);
    return true;
}

// Each caption also serves as the combo item's data, which commitPaper and showValue match on.
QList<PropertyPanel::PaperPreset> PropertyPanel::paperPresets()
{
    // 241 mm continuous paper is 9.5 × 11 inches; its halves and thirds are
    // 5.5 and 3⅔ inches long, which is also what a printer's form feed knows.
    return {{QStringLiteral("241×140 连续纸二等分"), 241, 139.7}, {QStringLiteral("241×93 连续纸三等分"), 241, 93.13}};
}

PropertyPanel::PropertyPanel(DesignDocument *document, const Report *report, QWidget *parent)
    : QWidget(parent), m_doc(document), m_report(report), m_title(new QLabel(this)), m_error(new QLabel(this))
{
    setObjectName(QStringLiteral("propertyPanel"));
    m_title->setObjectName(QStringLiteral("propertyTitle"));
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_error->setObjectName(QStringLiteral("propertyError"));
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: #c00000;"));
    // The error label stays hidden until showError gets a non-empty text.
    m_error->hide();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addWidget(m_error);
    layout->addStretch(1);
    connect(m_doc, &DesignDocument::selectionChanged, this, &PropertyPanel::selectionOrDocumentChanged);
    connect(m_doc, &DesignDocument::changed, this, &PropertyPanel::selectionOrDocumentChanged);
    rebuild();
}

PropertyPanel::~PropertyPanel() = default;

QString PropertyPanel::errorText() const
{
    // A hidden label counts as no error, even if old text is still set on it.
    return m_error->isVisible() ? m_error->text() : QString();
}

void PropertyPanel::showError(const QString &text)
{
    m_error->setText(text);
    m_error->setVisible(!text.isEmpty());
}

void PropertyPanel::selectionOrDocumentChanged()
{
    // Selection changes and content changes both come here. For example, selecting a second text
    // object keeps the signature, so the values are only refreshed. Switching from a text object
    // to a line changes the property names, so the rows are rebuilt.
    if (signature() != m_signature)
        rebuild();
    else
        refresh();
}

QList<PropertyInfo> PropertyPanel::properties() const
{
    switch (m_doc->selectionKind()) {
    case DesignDocument::SelectionKind::Page:
        return pageProperties();
    case DesignDocument::SelectionKind::Band:
        return bandProperties(m_doc->page().bands[m_doc->selectedBand()].kind);
    case DesignDocument::SelectionKind::Objects:
        break;
    }
    // What every selected object has, in the order of the first.
    const QList<ObjectRef> &refs = m_doc->selectedObjects();
    // The first object's list is the base, so the result keeps its order while dropping names the
    // other kinds lack.
    QList<PropertyInfo> shared = objectProperties(m_doc->object(refs.first()).kind);
    for (const ObjectRef &r : refs) {
        const QList<PropertyInfo> &own = objectProperties(m_doc->object(r).kind);
        shared.removeIf([&](const PropertyInfo &p) {
            return std::none_of(own.begin(), own.end(), [&](const PropertyInfo &o) { return o.name == p.name; });
        });
    }
    // Several objects never share one name.
    if (refs.size() > 1)
        shared.removeIf([](const PropertyInfo &p) { return p.name == u"name"; });
    return shared;
}

QString PropertyPanel::signature() const
{
    // Built as kind|page, plus |band when a band is selected, then one |name for each property
    // shown.
    QString s = QString::number(int(m_doc->selectionKind())) + u'|' + QString::number(m_doc->pageIndex());
    if (m_doc->selectionKind() == DesignDocument::SelectionKind::Band)
        s += u'|' + QString::number(m_doc->selectedBand());
    for (const PropertyInfo &p : properties())
        s += u'|' + p.name;
    return s;
}

QVariant PropertyPanel::value(const QString &name) const
{
    switch (m_doc->selectionKind()) {
    case DesignDocument::SelectionKind::Page:
        return templateProperty(m_doc->page(), name);
    case DesignDocument::SelectionKind::Band:
        return templateProperty(m_doc->page().bands[m_doc->selectedBand()], name);
    case DesignDocument::SelectionKind::Objects:
        // With several objects selected, each row shows the first object's value.
        return templateProperty(m_doc->object(m_doc->selectedObjects().first()), name);
    }
    return {};
}

void PropertyPanel::commit(const QString &name, const QVariant &value)
{
    QString error;
    bool ok = false;
    switch (m_doc->selectionKind()) {
    case DesignDocument::SelectionKind::Page:
        ok = m_doc->setPageProperty(name, value, &error);
        break;
    case DesignDocument::SelectionKind::Band:
        ok = m_doc->setBandProperty(m_doc->selectedBand(), name, value, &error);
        break;
    case DesignDocument::SelectionKind::Objects:
        ok = m_doc->setObjectProperty(name, value, &error);
        break;
    }
    // Success clears any earlier error; a failure shows the document's message and refreshes, so
    // the editor returns to the stored value.
    showError(ok ? QString() : error);
    if (!ok)
        refresh();
}

void PropertyPanel::commitPaper(const QString &choice)
{
    // A preset caption sets paper to Custom along with both sizes in one setPageProperties call;
    // any other choice is committed as the paper name itself.
    for (const PaperPreset &preset : paperPresets()) {
        if (choice == preset.caption) {
            QString error;
            const bool ok = m_doc->setPageProperties({{QStringLiteral("paper"), QStringLiteral("Custom")},
                                                      {QStringLiteral("paperWidth"), preset.width},
                                                      {QStringLiteral("paperHeight"), preset.height}},
                                                     &error);
            showError(ok ? QString() : error);
            if (!ok)
                refresh();
            return;
        }
    }
    commit(QStringLiteral("paper"), choice);
}

// ---- building the rows --------------------------------------------------------------

void PropertyPanel::rebuild()
{
    // The signature is stored first, so the next change is compared against the rows about to be
    // built.
    m_signature = signature();
    m_rows.clear();
    m_text = nullptr;
    m_textCheck = nullptr;
    m_loadedText.clear();
    // The old host is hidden and deleted later, because a rebuild can be triggered by a signal
    // from one of its own editors, which must survive until that call returns.
    if (m_host) {
        m_host->hide();
        m_host->deleteLater();
    }
    m_host = new QWidget(this);
    m_form = new QFormLayout(m_host);
    m_form->setContentsMargins(0, 0, 0, 0);
    m_form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    // Index 2 puts the host after the title and the error label and before the closing stretch.
    static_cast<QVBoxLayout *>(layout())->insertWidget(2, m_host);
    showError(QString());

    if (m_doc->selectionKind() == DesignDocument::SelectionKind::Band) {
        // The kind heads a band's rows; a kind the page already has is refused by the document.
        auto *kind = new QComboBox(m_host);
        kind->setObjectName(editorName(QStringLiteral("kind")));
        for (int k = 0; k <= int(BandKind::PageFooter); ++k)
            kind->addItem(DesignerTexts::bandKindCaption(BandKind(k)), k);
        connect(kind, &QComboBox::activated, this, [this, kind](int index) {
            QString error;
            const bool ok = m_doc->setBandKind(m_doc->selectedBand(), BandKind(kind->itemData(index).toInt()), &error);
            showError(ok ? QString() : error);
            if (!ok)
                refresh();
        });
        m_form->addRow(QStringLiteral("类型"), kind);
        // The kind row gets a Choice-typed info named "kind", which refresh finds by name and
        // fills from the band directly.
        m_rows.append(Row{PropertyInfo{QStringLiteral("kind"), PropertyType::Choice, {}, 0, 0}, kind});
    }
    for (const PropertyInfo &info : properties()) {
        QWidget *editor = makeEditor(info);
        // The text editor takes a full-width row below its own caption label instead of sharing a
        // row with the label.
        if (info.type == PropertyType::Text) {
            m_form->addRow(new QLabel(DesignerTexts::propertyCaption(info.name), m_host));
            m_form->addRow(editor);
        } else {
            m_form->addRow(DesignerTexts::propertyCaption(info.name), editor);
        }
        m_rows.append(Row{info, editor});
    }
    refresh();
    m_host->show();
}

QWidget *PropertyPanel::makeEditor(const PropertyInfo &info)
{
    const QString name = info.name;
    switch (info.type) {
    case PropertyType::Length:
    case PropertyType::Number: {
        auto *spin = new QDoubleSpinBox(m_host);
        spin->setObjectName(editorName(name));
        // The range comes from the property's info, so values outside it are clamped by the spin
        // box before any commit.
        spin->setRange(info.minimum, info.maximum);
        spin->setDecimals(2);
        spin->setSingleStep(info.type == PropertyType::Length ? 0.5 : 1);
        // With keyboard tracking off, typing emits valueChanged only when editing finishes, not on
        // every keystroke.
        spin->setKeyboardTracking(false);
        connect(spin, &QDoubleSpinBox::valueChanged, this, [this, name](double v) {
            // The tolerance sits below the 0.01 step shown at two decimals. For example, a model
            // value of 10.003 shows as 10.00; leaving the field unchanged gives a difference of
            // 0.003, so nothing is committed.
            if (std::abs(v - value(name).toDouble()) > 0.004)
                commit(name, v);
        });
        return spin;
    }
    case PropertyType::Boolean: {
        auto *box = new QCheckBox(m_host);
        box->setObjectName(editorName(name));
        connect(box, &QCheckBox::toggled, this, [this, name](bool on) { commit(name, on); });
        return box;
    }
    case PropertyType::Choice: {
        auto *combo = new QComboBox(m_host);
        combo->setObjectName(editorName(name));
        for (const QString &c : info.choices)
            combo->addItem(DesignerTexts::choiceCaption(c), c);
        // The presets are appended after the document's choices, with their caption as data, and
        // the handler routes every paper choice through commitPaper.
        if (name == u"paper") {
            for (const PaperPreset &preset : paperPresets())
                combo->addItem(preset.caption, preset.caption);
            connect(combo, &QComboBox::activated, this,
                    [this, combo](int index) { commitPaper(combo->itemData(index).toString()); });
        } else {
            connect(combo, &QComboBox::activated, this,
                    [this, combo, name](int index) { commit(name, combo->itemData(index).toString()); });
        }
        return combo;
    }
    case PropertyType::Color:
        return makeColorEditor(info);
    case PropertyType::FontFamilies: {
        auto *fonts = new QFontComboBox(m_host);
        fonts->setObjectName(editorName(name));
        connect(fonts, &QComboBox::activated, this, [this, fonts, name](int) {
            // The chosen family first; the others stay behind it as fallbacks.
            QStringList families = value(name).toStringList();
            const QString chosen = fonts->currentText().trimmed();
            // An empty or blank family is ignored. Otherwise, with ["SimSun", "Arial"] stored,
            // choosing Arial commits ["Arial", "SimSun"].
            if (chosen.isEmpty())
                return;
            families.removeAll(chosen);
            families.prepend(chosen);
            commit(name, families);
        });
        return fonts;
    }
    case PropertyType::Text:
        return makeTextEditor();
    case PropertyType::Image:
        return makeImageEditor(info);
    case PropertyType::String:
    case PropertyType::Expression:
        break;
    }
    if (name == u"dataSet") {
        auto *combo = new QComboBox(m_host);
        combo->setObjectName(editorName(name));
        combo->setEditable(true);
        // The blank first item lets the user pick no dataset; the rest are the report's dataset
        // names.
        combo->addItem(QString());
        combo->addItems(m_report->dataSetNames());
        auto take = [this, combo, name] {
            // The untrimmed text is compared with the model, but the trimmed text is what gets
            // committed.
            if (combo->currentText() != value(name).toString())
                commit(name, combo->currentText().trimmed());
        };
        connect(combo, &QComboBox::activated, this, take);
        connect(combo->lineEdit(), &QLineEdit::editingFinished, this, take);
        return combo;
    }
    auto *edit = new QLineEdit(m_host);
    edit->setObjectName(editorName(name));
    if (info.type == PropertyType::Expression)
        edit->setPlaceholderText(QStringLiteral("表达式，如 f最少打印行()"));
    connect(edit, &QLineEdit::editingFinished, this, [this, edit, name] {
        if (edit->text() != value(name).toString())
            commit(name, edit->text());
    });
    return edit;
}

QWidget *PropertyPanel::makeTextEditor()
{
    auto *box = new QWidget(m_host);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    m_text = new QPlainTextEdit(box);
    m_text->setObjectName(editorName(QStringLiteral("text")));
    // Tab moves focus instead of inserting a tab, and leaving the editor applies the text through
    // the event filter.
    m_text->setTabChangesFocus(true);
    m_text->setMinimumHeight(80);
    // The filter catches focus-out and Ctrl+Enter; both apply the text.
    m_text->installEventFilter(this);
    m_textCheck = new QLabel(box);
    m_textCheck->setObjectName(QStringLiteral("textCheck"));
    m_textCheck->setWordWrap(true);
    auto *apply = new QPushButton(QStringLiteral("应用文本"), box);
    apply->setObjectName(QStringLiteral("applyText"));
    layout->addWidget(m_text);
    auto *row = new QHBoxLayout;
    row->addWidget(m_textCheck, 1);
    row->addWidget(apply);
    layout->addLayout(row);
    // The syntax check runs as one types; a text that does not read is never taken.
    connect(m_text, &QPlainTextEdit::textChanged, this, [this] {
        QString error;
        if (Report::checkText(m_text->toPlainText(), &error)) {
            m_textCheck->setText(QStringLiteral("语法正确"));
            m_textCheck->setStyleSheet(QStringLiteral("color: #207020;"));
        } else {
            m_textCheck->setText(QStringLiteral("语法错误：") + error);
            m_textCheck->setStyleSheet(QStringLiteral("color: #c00000;"));
        }
    });
    connect(apply, &QPushButton::clicked, this, [this] { applyText(); });
    return box;
}

QWidget *PropertyPanel::makeImageEditor(const PropertyInfo &info)
{
    const QString name = info.name;
    auto *box = new QWidget(m_host);
    box->setObjectName(editorName(name));
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *state = new QLabel(box);
    state->setObjectName(editorName(name) + QStringLiteral("_state"));
    auto *load = new QPushButton(QStringLiteral("载入…"), box);
    load->setObjectName(editorName(name) + QStringLiteral("_load"));
    auto *clear = new QPushButton(QStringLiteral("清除"), box);
    clear->setObjectName(editorName(name) + QStringLiteral("_clear"));
    layout->addWidget(state, 1);
    layout->addWidget(load);
    layout->addWidget(clear);
    connect(load, &QPushButton::clicked, this, [this, name] {
        QByteArray bytes;
        QString error;
        // A cancelled dialog leaves error empty, so no message replaces the current one.
        if (chooseImageFile(&bytes, &error))
            commit(name, bytes);
        else if (!error.isEmpty())
            showError(error);
    });
    // Clearing commits an empty byte array, the same value the document holds for no image.
    connect(clear, &QPushButton::clicked, this, [this, name] { commit(name, QByteArray()); });
    return box;
}

QWidget *PropertyPanel::makeColorEditor(const PropertyInfo &info)
{
    const QString name = info.name;
    auto *box = new QWidget(m_host);
    auto *layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *edit = new QLineEdit(box);
    edit->setObjectName(editorName(name));
    edit->setPlaceholderText(QStringLiteral("无"));
    auto *pick = new QToolButton(box);
    pick->setObjectName(editorName(name) + QStringLiteral("_pick"));
    pick->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(pick);
    // The first entry's invalid QColor stands for no colour.
    const std::pair<const char16_t *, QColor> colours[] = {
        {u"无", QColor()},
        {u"黑", QColor(Qt::black)},
        {u"深灰", QColor(0x40, 0x40, 0x40)},
        {u"灰", QColor(0x80, 0x80, 0x80)},
        {u"浅灰", QColor(0xd9, 0xd9, 0xd9)},
        {u"白", QColor(Qt::white)},
        {u"红", QColor(0xc0, 0x00, 0x00)},
        {u"橙", QColor(0xff, 0x99, 0x00)},
        {u"黄", QColor(0xff, 0xff, 0x99)},
        {u"绿", QColor(0x00, 0x80, 0x00)},
        {u"浅绿", QColor(0xcc, 0xff, 0xcc)},
        {u"蓝", QColor(0x00, 0x33, 0xcc)},
        {u"浅蓝", QColor(0xcc, 0xe5, 0xff)},
    };
    for (const auto &[caption, colour] : colours) {
        QAction *a = menu->addAction(swatch(colour), QString::fromUtf16(caption));
        const QColor c = colour;
        connect(a, &QAction::triggered, this, [this, name, c] { commit(name, c); });
    }
    pick->setMenu(menu);
    layout->addWidget(edit, 1);
    layout->addWidget(pick);
    connect(edit, &QLineEdit::editingFinished, this, [this, edit, name] {
        const QString text = edit->text().trimmed();
        // Text equal to the stored colour's own text, for example after leaving the field
        // untouched, commits nothing.
        if (text == colourText(value(name).value<QColor>()))
            return;
        const QColor c = text.isEmpty() ? QColor() : QColor::fromString(text);
        // Only '#' forms are accepted: "#c00000" is taken, while "red" is refused even though
        // QColor::fromString reads it. An empty text commits an invalid colour, meaning none.
        if (!text.isEmpty() && (!c.isValid() || !text.startsWith(u'#'))) {
            showError(DesignerTexts::propertyCaption(name) + QStringLiteral("：颜色应写作 #rrggbb"));
            refresh();
            return;
        }
        commit(name, c);
    });
    return box;
}

// ---- showing values ---------------------------------------------------------------

void PropertyPanel::refresh()
{
    switch (m_doc->selectionKind()) {
    case DesignDocument::SelectionKind::Page:
        m_title->setText(QStringLiteral("页面 ") + m_doc->page().name);
        break;
    case DesignDocument::SelectionKind::Band: {
        const ReportBand &band = m_doc->page().bands[m_doc->selectedBand()];
        m_title->setText(QStringLiteral("带区 ") + DesignerTexts::bandKindCaption(band.kind) + u' ' + band.name);
        break;
    }
    case DesignDocument::SelectionKind::Objects: {
        const QList<ObjectRef> &refs = m_doc->selectedObjects();
        const ReportObject &first = m_doc->object(refs.first());
        // A single object shows its kind and name; several show only a count, for example "3 个对象".
        m_title->setText(refs.size() == 1 ? DesignerTexts::objectKindCaption(first.kind) + u' ' + first.name
                                          : QStringLiteral("%1 个对象").arg(refs.size()));
        break;
    }
    }
    // m_rows holds only the editors built by the last rebuild, so each one matches a property the
    // current selection has.
    for (const Row &row : std::as_const(m_rows)) {
        if (row.info.name == u"kind") {
            const QSignalBlocker block(row.editor);
            auto *combo = static_cast<QComboBox *>(row.editor);
            combo->setCurrentIndex(combo->findData(int(m_doc->page().bands[m_doc->selectedBand()].kind)));
            continue;
        }
        showValue(row, value(row.info.name));
    }
}

void PropertyPanel::showValue(const Row &row, const QVariant &v)
{
    // The blocker keeps a displayed value from reaching the editor's commit handler.
    const QSignalBlocker block(row.editor);
    switch (row.info.type) {
    case PropertyType::Length:
    case PropertyType::Number:
        static_cast<QDoubleSpinBox *>(row.editor)->setValue(v.toDouble());
        return;
    case PropertyType::Boolean:
        static_cast<QCheckBox *>(row.editor)->setChecked(v.toBool());
        return;
    case PropertyType::Choice: {
        auto *combo = static_cast<QComboBox *>(row.editor);
        QString choice = v.toString();
        // A Custom paper whose size equals a preset shows the preset caption; for example, 241 ×
        // 139.7 selects the first preset.
        if (row.info.name == u"paper" && choice == u"Custom") {
            const QSizeF size(m_doc->page().paperWidth, m_doc->page().paperHeight);
            for (const PaperPreset &preset : paperPresets()) {
                if (size == QSizeF(preset.width, preset.height))
                    choice = preset.caption;
            }
        }
        // A choice with no matching item gives index -1, and the combo shows blank.
        combo->setCurrentIndex(combo->findData(choice));
        return;
    }
    case PropertyType::Color: {
        // The colour row's editor is the surrounding box, so its line edit is found by name and
        // its pick button by type.
        auto *edit = row.editor->findChild<QLineEdit *>(editorName(row.info.name));
        const QSignalBlocker blockEdit(edit);
        edit->setText(colourText(v.value<QColor>()));
        if (auto *pick = row.editor->findChild<QToolButton *>())
            pick->setIcon(swatch(v.value<QColor>()));
        return;
    }
    case PropertyType::FontFamilies:
        // Only the first family is shown; an empty list shows an empty text.
        static_cast<QFontComboBox *>(row.editor)->setCurrentText(v.toStringList().value(0));
        return;
    case PropertyType::Text: {
        const QString text = v.toString();
        // Edits not yet taken stay while the model's text is unchanged.
        if (text != m_loadedText || m_text->toPlainText() == m_loadedText) {
            const QSignalBlocker blockText(m_text);
            m_text->setPlainText(text);
            m_loadedText = text;
        }
        // The blocker above suppressed textChanged, so it is emitted by hand to update the syntax
        // label for the loaded text.
        Q_EMIT m_text->textChanged();
        return;
    }
    case PropertyType::Image: {
        auto *state = row.editor->findChild<QLabel *>(editorName(row.info.name) + QStringLiteral("_state"));
        const QByteArray bytes = v.toByteArray();
        // Bytes that do not decode give a null image, which shows as 0×0.
        const QImage image = bytes.isEmpty() ? QImage() : QImage::fromData(bytes);
        state->setText(bytes.isEmpty() ? QStringLiteral("无")
                                       : QStringLiteral("%1×%2 像素").arg(image.width()).arg(image.height()));
        return;
    }
    case PropertyType::String:
    case PropertyType::Expression:
        break;
    }
    // The dataSet editor is an editable combo, and its line edit is blocked so setting the text
    // does not fire editingFinished.
    if (auto *combo = qobject_cast<QComboBox *>(row.editor)) {
        const QSignalBlocker blockEdit(combo->lineEdit());
        combo->setEditText(v.toString());
    } else if (auto *edit = qobject_cast<QLineEdit *>(row.editor)) {
        edit->setText(v.toString());
    }
}

// ---- the text -------------------------------------------------------------------------

bool PropertyPanel::applyText()
{
    // Without a text row there is nothing to apply, which is reported as false.
    if (!m_text)
        return false;
    const QString text = m_text->toPlainText();
    // An unchanged text returns true without touching the document, so saving or closing does not
    // create a change.
    if (text == value(QStringLiteral("text")).toString())
        return true;
    QString error;
    if (!m_doc->setObjectProperty(QStringLiteral("text"), text, &error)) {
        showError(error);
        return false;
    }
    showError(QString());
    return true;
}

bool PropertyPanel::insertText(const QString &text)
{
    if (!m_text)
        return false;
    // The inserted text is not applied yet; it waits for the button, Ctrl+Enter or focus leaving
    // the editor.
    m_text->insertPlainText(text);
    m_text->setFocus(Qt::OtherFocusReason);
    return true;
}

void PropertyPanel::focusTextEditor()
{
    if (m_text) {
        m_text->setFocus(Qt::OtherFocusReason);
        // Selecting everything means the first keystroke replaces the whole text.
        m_text->selectAll();
    }
}

bool PropertyPanel::eventFilter(QObject *watched, QEvent *event)
{
    // m_text can be null after a rebuild whose selection has no text row.
    if (watched == m_text && m_text) {
        if (event->type() == QEvent::FocusOut) {
            applyText();
        } else if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            // Ctrl+Enter takes the text; Enter alone breaks the line.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
                (key->modifiers() & Qt::ControlModifier)) {
                applyText();
                // Returning true consumes the key, so Ctrl+Enter inserts no line break.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

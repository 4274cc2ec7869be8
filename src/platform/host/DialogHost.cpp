/*
 * Routes every dialog through one replaceable host, and remembers for each kind of file the folder
 * last chosen in a file dialog. openFileName and saveFileName pick a starting folder with
 * fileDialogFolder, hand over to the host's askOpenFileName or askSaveFileName, then record the
 * chosen file's folder with rememberFolder, keyed by kindOf(filter). Remembered folders live in an
 * in-memory hash and, once setFileDialogFolderStore has named an ini file, also under its
 * LastFolders group, which the lookup reads when the hash has nothing. QtDialogHost builds the Qt
 * dialogs, all parented to the active window, with message boxes kept on top.
 */
#include "DialogHost.h"

#include "platform/host/Clock.h"
#include "platform/host/WholeCharacters.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>

namespace {

// Used whenever no host has been installed; g_host, when set, takes its place and is not owned
// here.
QtDialogHost g_realHost;
DialogHost *g_host = nullptr;

// May be null when no window of the program is active; the dialog is then a top-level window of
// its own.
QWidget *activeParent()
{
    return QApplication::activeWindow();
}

// A message box sizes itself to its text alone, so a short text left the
// title ("友情提示：") cut off in the title bar. Room for the title in a
// title bar's larger bold font, beside the bar's icon and buttons.
void makeRoomForTitle(QMessageBox &box)
{
    // Pixels allowed for the title bar's icon and buttons beside the measured title text.
    constexpr int kTitleBarExtras = 150;
    QFont titleFont = box.font();
    // The box's font, enlarged by 1.25 and made bold, stands in for the title bar font; a 9 pt
    // font is measured at 11.25 pt.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    titleFont.setBold(true);
    const int needed = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + kTitleBarExtras;
    // A spacer of the needed width, in a new row spanning every column, holds the box at least
    // that wide; a box whose layout is not a grid is left as it is.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
        grid->addItem(new QSpacerItem(needed, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                      grid->columnCount());
    }
}

// Keyed by kindOf(filter), so all filters without a usable extension share the empty key.
QHash<QString, QString> g_lastFolders; // by kind of file
// The ini file's path; while it is empty, folders are kept in memory only.
QString g_folderStore;

const QString kFolderGroup = QStringLiteral("LastFolders");

// The first extension of the filter, in lower case: "xls" for
// "Excel文件(*.xls)|*.xls"; "" when it names none.
QString kindOf(const QString &filter)
{
    // Parts alternate between description and pattern list, so only odd indices hold patterns, and
    // one list may hold several patterns separated by ';'.
    const QStringList parts = filter.split(u'|');
    for (qsizetype i = 1; i < parts.size(); i += 2) {
        for (const QString &pattern : parts[i].split(u';')) {
            const QString p = pattern.trimmed();
            // Only a plain "*.ext" counts: "*.*" is skipped for its second '*', and a bare "*." is
            // too short.
            if (p.startsWith(QStringLiteral("*.")) && p.size() > 2 && p.indexOf(u'*', 1) < 0)
                return p.mid(2).toLower();
        }
    }
    return QString();
}

void rememberFolder(const QString &filter, const QString &chosenFile)
{
    // An empty name is a cancelled dialog and leaves the remembered folder unchanged.
    if (chosenFile.isEmpty())
        return;
    const QString kind = kindOf(filter);
    const QString folder = QFileInfo(chosenFile).absolutePath();
    g_lastFolders.insert(kind, folder);
    if (!g_folderStore.isEmpty()) {
        QSettings store(g_folderStore, QSettings::IniFormat);
        // The empty kind is stored under "any", the same key fileDialogFolder reads, so no ini key
        // is ever empty.
        store.setValue(kFolderGroup + u'/' + (kind.isEmpty() ? QStringLiteral("any") : kind), folder);
    }
}

} // namespace

QString fileDialogFolder(const QString &filter)
{
    const QString kind = kindOf(filter);
    // The folder remembered in this run wins; the ini file is read only when the hash has nothing
    // for the kind.
    QString folder = g_lastFolders.value(kind);
    if (folder.isEmpty() && !g_folderStore.isEmpty()) {
        const QSettings store(g_folderStore, QSettings::IniFormat);
        folder = store.value(kFolderGroup + u'/' + (kind.isEmpty() ? QStringLiteral("any") : kind)).toString();
    }
    // A folder removed since (a USB stick taken out) is not offered again.
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return folder;
    // With nothing usable remembered: Documents when it exists as a folder, else the home folder.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void setFileDialogFolderStore(const QString &iniPath)
{
    g_folderStore = iniPath;
    // Emptying the hash makes the next lookup read the new store instead of folders remembered
    // under the previous one.
    g_lastFolders.clear();
}

QString datedFileName(const QString &what, const QString &extension)
{
    // The date comes from Clock, so tests that pin it get a fixed name; `what` is trimmed so stray
    // spaces do not surround the separator.
    QString name = what.trimmed() + Clock::today().toString(QStringLiteral(" yyyy-MM-dd"));
    for (QChar &c : name) {
        // Control characters and the characters Windows forbids in names become '_': "A/B" dated
        // 2011-03-05 gives "A_B 2011-03-05". The extension is added afterwards and not filtered.
        if (c.unicode() < 0x20 || QStringView(u"/\\:*?\"<>|").contains(c))
            c = u'_';
    }
    // An empty extension leaves no trailing dot.
    return extension.isEmpty() ? name : name + u'.' + extension;
}

QString DialogHost::openFileName(const QString &caption, const QString &directory, const QString &filter)
{
    // A caller's own directory is used as given; only an empty one falls back to the remembered
    // folder.
    const QString chosen = askOpenFileName(caption, directory.isEmpty() ? fileDialogFolder(filter) : directory, filter);
    rememberFolder(filter, chosen);
    return chosen;
}

QString DialogHost::saveFileName(const QString &caption, const QString &proposedPath, const QString &filter)
{
    // A name alone goes into the folder of its kind, not the working folder.
    const QString path = QFileInfo(proposedPath).isAbsolute()
        ? proposedPath
        : QDir(fileDialogFolder(filter)).filePath(proposedPath);
    // An absolute proposed path keeps its own folder, and the dialog still shows it as the
    // starting place.
    const QString chosen = askSaveFileName(caption, path, filter);
    rememberFolder(filter, chosen);
    return chosen;
}

DialogHost &dialogHost()
{
    // The installed host first, the real Qt host otherwise.
    return g_host ? *g_host : g_realHost;
}

void setDialogHost(DialogHost *host)
{
    g_host = host;
}

QString toQtFileFilter(const QString &filter)
{
    // "说明|*.a;*.b|全部" splits into three parts: the pair gives "说明 (*.a *.b)", the odd non-empty
    // last part is added alone, and the entries are joined with ";;".
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        out << parts[i] + QStringLiteral(" (") + patterns + u')';
    }
    if (parts.size() % 2 == 1 && !parts.last().isEmpty())
        out << parts.last();
    return out.join(QStringLiteral(";;"));
}

void QtDialogHost::message(const QString &caption, const QString &text, Icon icon)
{
    // Icon::None shows no icon at all.
    QMessageBox box(icon == Icon::Error ? QMessageBox::Critical
                    : icon == Icon::Information ? QMessageBox::Information
                                                : QMessageBox::NoIcon,
                    caption, text, QMessageBox::NoButton, activeParent());
    // A button with its own caption, rather than a standard button whose text would come from Qt's
    // translations.
    box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    makeRoomForTitle(box);
    box.exec();
}

bool QtDialogHost::question(const QString &caption, const QString &text)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, activeParent());
    QPushButton *yes = box.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
    // Enter answers yes; Escape or closing the box selects no.
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    makeRoomForTitle(box);
    box.exec();
    // True only when the yes button was clicked.
    return box.clickedButton() == yes;
}

DialogHost::Answer QtDialogHost::questionYesNoCancel(const QString &caption, const QString &text)
{
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, activeParent());
    QPushButton *yes = box.addButton(QStringLiteral("是(&Y)"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("否(&N)"), QMessageBox::NoRole);
    QPushButton *cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    // Escape and the title bar's close button go back, never discard.
    box.setEscapeButton(cancel);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    makeRoomForTitle(box);
    box.exec();
    if (box.clickedButton() == yes)
        return Answer::Yes;
    // Anything but yes or no, including no button at all, counts as Cancel.
    return box.clickedButton() == no ? Answer::No : Answer::Cancel;
}

bool QtDialogHost::inputText(const QString &caption, const QString &prompt, QString *value, QChar mask,
                             int maxLength)
{
    // Laid out by hand: label at (20, 20) up to 260 wide, the edit 10 below,
    // the two 80 x 30 buttons 15 below that, 20 of margin at the bottom.
    QDialog dialog(activeParent());
    dialog.setWindowTitle(caption);
    dialog.setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *label = new QLabel(prompt, &dialog);
    label->setWordWrap(true);
    label->setFixedWidth(260);
    label->adjustSize();
    label->move(20, 20);
    auto *edit = new QLineEdit(&dialog);
    edit->setObjectName(QStringLiteral("edtInput"));
    // bottom() is the last pixel row, hence the +1 before the 10-pixel gap: a label 40 high at y
    // 20 ends at 59, so the edit starts at 70.
    edit->setGeometry(20, label->geometry().bottom() + 1 + 10, 260, edit->sizeHint().height());
    if (!mask.isNull()) {
        // A non-null mask hides the typed text with the platform's password echo.
        edit->setEchoMode(QLineEdit::Password);
    }
    if (maxLength > 0)
        edit->setMaxLength(maxLength);
    // keepCharactersWhole hooks an edit only once, so the call is harmless for an edit that is
    // already guarded.
    keepCharactersWhole(edit);
    edit->setText(*value);
    // The caller's value is shown selected, so typing replaces it.
    edit->selectAll();
    const int buttonsTop = edit->geometry().bottom() + 1 + 15;
    auto *ok = new QPushButton(QStringLiteral("确定"), &dialog);
    ok->setGeometry(60, buttonsTop, 80, 30);
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消"), &dialog);
    cancel->setGeometry(160, buttonsTop, 80, 30);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    // 300 wide gives 20-pixel margins around the 260-wide controls; the height ends 20 below the
    // 30-high buttons.
    dialog.setFixedSize(300, buttonsTop + 30 + 20);
    // Centred on the dialog's screen; with no screen, the window system places it.
    if (QScreen *screen = dialog.screen())
        dialog.move(screen->geometry().center() - dialog.rect().center());
    // Cancel, Escape or closing returns false and leaves *value untouched.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *value = edit->text();
    return true;
}

QString QtDialogHost::askOpenFileName(const QString &caption, const QString &directory, const QString &filter)
{
    return QFileDialog::getOpenFileName(activeParent(), caption, directory, toQtFileFilter(filter));
}

QString QtDialogHost::askSaveFileName(const QString &caption, const QString &proposedPath, const QString &filter)
{
    // The callers ask their own overwrite questions, with their own words.
    return QFileDialog::getSaveFileName(activeParent(), caption, proposedPath, toQtFileFilter(filter), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

bool QtDialogHost::printDialog(QPrinter *printer)
{
    // On acceptance the dialog writes the chosen settings into the caller's printer.
    QPrintDialog dialog(printer, activeParent());
    return dialog.exec() == QDialog::Accepted;
}

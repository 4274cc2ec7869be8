/*
 * Builds the designer dialog around one DesignDocument. The constructor makes the document from
 * the report's template, then the canvas, the property panel and two expression trees, and lays
 * them out beside one another. Every QAction is made once and parented to the window; the menus,
 * tool bars and context menu then look these actions up by object name with findChild. Signals
 * from the document about selection and undo state drive updateActions and updateTitle. Signals
 * from the canvas feed the status bar, the position label, the zoom box and the tool buttons.
 * Saving and closing both push pending text from the property panel into the document first.
 */
#include "DesignerWindow.h"

#include "DesignCanvas.h"
#include "DesignDocument.h"
#include "DesignView.h"
#include "DesignerTexts.h"
#include "ExpressionTree.h"
#include "PropertyPanel.h"

#include "platform/host/DialogHost.h"
#include "platform/report/Report.h"
#include "platform/report/ReportPreview.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Ordered from smallest to largest, so stepZoom can move through them by index;
// ReportPreview::zoomFromText turns the chosen text into a factor.
const QStringList kZoomTexts = {QStringLiteral("10%"),  QStringLiteral("25%"),  QStringLiteral("50%"),
                                QStringLiteral("75%"),  QStringLiteral("100%"), QStringLiteral("150%"),
                                QStringLiteral("200%"), QStringLiteral("250%"), QStringLiteral("500%")};

// Serves both as the start of the window title and as the caption of every message box this window
// raises.
const QString kCaption = QStringLiteral("设计模板");

} // namespace

DesignerWindow::DesignerWindow(Report &report, const QString &templateFile, QWidget *parent)
    : QDialog(parent), m_report(report), m_file(templateFile),
      m_doc(new DesignDocument(report.reportTemplate(), this)), m_canvas(new DesignCanvas(m_doc)),
      m_panel(new PropertyPanel(m_doc, &report)), m_dataTree(new ExpressionTree),
      m_functionTree(new ExpressionTree)
{
    setObjectName(QStringLiteral("ReportDesigner"));
    setModal(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(1200, 800);

    m_dataTree->setObjectName(QStringLiteral("dataTree"));
    // Both trees are filled once here from the report, before they are placed in the tab widget.
    m_dataTree->showDataSets(report);
    m_functionTree->setObjectName(QStringLiteral("functionTree"));
    m_functionTree->showFunctions(report);
    auto *left = new QTabWidget;
    left->setObjectName(QStringLiteral("leftTabs"));
    left->addTab(m_dataTree, QStringLiteral("数据"));
    left->addTab(m_functionTree, QStringLiteral("函数"));

    auto *propertyScroll = new QScrollArea;
    propertyScroll->setWidget(m_panel);
    propertyScroll->setWidgetResizable(true);

    auto *splitter = new QSplitter(Qt::Horizontal);
    splitter->addWidget(left);
    splitter->addWidget(new DesignView(m_canvas));
    splitter->addWidget(propertyScroll);
    // Only the middle pane, the canvas view, takes extra width when the dialog grows; 230, 700 and
    // 300 are the starting pixel widths of the three panes.
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({230, 700, 300});

    // This must run before buildMenus and buildToolBars, because those fetch the actions by object
    // name and would find none otherwise.
    buildActions();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // setMenuBar puts the bar above every row the layout holds, so the tool bars, splitter and
    // status bar come below it in that order.
    layout->setMenuBar(buildMenus());
    layout->addWidget(buildToolBars());
    layout->addWidget(splitter, 1);
    auto *status = new QStatusBar;
    status->setObjectName(QStringLiteral("statusBar"));
    status->setSizeGripEnabled(false);
    m_status = new QLabel;
    m_status->setObjectName(QStringLiteral("statusMessage"));
    m_position = new QLabel;
    status->addWidget(m_status, 1);
    status->addPermanentWidget(m_position);
    layout->addWidget(status);

    // Undo state changes with every edit, so the undo and redo texts, the enabled states and the
    // band actions are all recomputed after each change, not only when the selection moves.
    connect(m_doc, &DesignDocument::selectionChanged, this, &DesignerWindow::updateActions);
    connect(m_doc, &DesignDocument::undoStateChanged, this, &DesignerWindow::updateActions);
    connect(m_doc, &DesignDocument::undoStateChanged, this, &DesignerWindow::updateTitle);
    // Canvas messages share the status label with the hints and errors raised here; each new text
    // replaces the last.
    connect(m_canvas, &DesignCanvas::message, this, &DesignerWindow::showMessage);
    connect(m_canvas, &DesignCanvas::zoomStep, this, &DesignerWindow::stepZoom);
    connect(m_canvas, &DesignCanvas::editTextRequested, m_panel, &PropertyPanel::focusTextEditor);
    // The canvas reports the pointer in millimetres; for example (12.34, 7) shows as "12.3, 7.0
    // mm".
    connect(m_canvas, &DesignCanvas::mouseAt, this, [this](QPointF mm) {
        m_position->setText(QStringLiteral("%1, %2 mm").arg(mm.x(), 0, 'f', 1).arg(mm.y(), 0, 'f', 1));
    });
    // The popup reuses the window's own actions, so the enabled states set by updateActions hold
    // here too; the two submenus are found by the object names buildMenus gave them. exec blocks
    // until the menu closes, so the stack QMenu lives long enough.
    connect(m_canvas, &DesignCanvas::contextMenuRequested, this, [this](QPoint globalPos) {
        QMenu menu(this);
        auto act = [this](const char16_t *name) { return findChild<QAction *>(QString::fromUtf16(name)); };
        for (const char16_t *n : {u"actCut", u"actCopy", u"actPaste", u"actDelete"})
            menu.addAction(act(n));
        menu.addSeparator();
        menu.addMenu(findChild<QMenu *>(QStringLiteral("menuAlign")));
        menu.addMenu(findChild<QMenu *>(QStringLiteral("menuBands")));
        menu.exec(globalPos);
    });
    connect(m_dataTree, &ExpressionTree::insertRequested, this, &DesignerWindow::insertExpression);
    connect(m_functionTree, &ExpressionTree::insertRequested, this, &DesignerWindow::insertExpression);
    // After the canvas places an object, every add tool is unchecked so no tool stays armed for a
    // second click.
    connect(m_canvas, &DesignCanvas::toolDone, this, [this] {
        for (QAction *a : findChildren<QAction *>()) {
            if (a->objectName().startsWith(u"actAdd") && a->isCheckable())
                a->setChecked(false);
        }
        // A new picture asks for its image at once.
        const QList<ObjectRef> &sel = m_doc->selectedObjects();
        // The check only fires when the single selected object is a picture with no image bytes
        // yet, which is how a freshly placed picture looks.
        if (sel.size() == 1 && m_doc->object(sel.first()).kind == ObjectKind::Picture &&
            m_doc->object(sel.first()).image.isEmpty()) {
            QByteArray bytes;
            QString error;
            // A cancelled file dialog leaves error empty, so nothing is shown; a file that cannot
            // be opened or is too large shows chooseImageFile's message; a refused image shows the
            // document's message.
            if (chooseImageFile(&bytes, &error) && !m_doc->setObjectProperty(QStringLiteral("image"), bytes, &error))
                showMessage(error);
            else if (!error.isEmpty())
                showMessage(error);
        }
    });
    // No document signal has fired yet, so the enabled states and the title are set by hand once.
    updateActions();
    updateTitle();
    showMessage(QStringLiteral("方向键移动 0.5 mm，加 Shift 移动 5 mm；加 Ctrl 改变大小。从左侧把字段拖到带区中即可添加。"));
    // Focus on the canvas lets the arrow keys from the hint below act at once.
    m_canvas->setFocus();
}

// Only direct child widgets are deleted here, and their own children go with them; QObject
// children that are not widgets are left to the base destructor.
DesignerWindow::~DesignerWindow()
{
    // The widgets go first: they read the document until they are gone.
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
}

// Each action is parented to and added to the window, so its shortcut works anywhere in the dialog
// and findChild can find it later by objectName; an empty key sequence leaves it with no shortcut.
// Checkable actions pass an empty slot and react through toggled instead.
QAction *DesignerWindow::makeAction(const QString &objectName, const QString &text, const QKeySequence &shortcut,
                                    const std::function<void()> &slot)
{
    auto *action = new QAction(text, this);
    action->setObjectName(objectName);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    // The slot is copied into the lambda, so the caller's temporary std::function may go away
    // after this returns.
    connect(action, &QAction::triggered, this, [slot] { slot(); });
    QWidget::addAction(action);
    return action;
}

void DesignerWindow::buildActions()
{
    makeAction(QStringLiteral("actSave"), QStringLiteral("保存"), QKeySequence::Save, [this] { save(); });
    makeAction(QStringLiteral("actClose"), QStringLiteral("关闭"), {}, [this] { reject(); });
    makeAction(QStringLiteral("actLoadBackground"), QStringLiteral("载入背景图…"), {}, [this] { loadBackground(); });
    // Clearing means setting designBackground to an empty byte array; a refusal shows in the
    // status bar.
    makeAction(QStringLiteral("actClearBackground"), QStringLiteral("清除背景图"), {}, [this] {
        QString error;
        if (!m_doc->setPageProperty(QStringLiteral("designBackground"), QByteArray(), &error))
            showMessage(error);
    });
    QAction *showBackground = makeAction(QStringLiteral("actShowBackground"), QStringLiteral("显示背景图"), {}, [] {});
    showBackground->setCheckable(true);
    // setChecked runs before the connect below, so the canvas gets no call for the starting state.
    showBackground->setChecked(true);
    connect(showBackground, &QAction::toggled, m_canvas, &DesignCanvas::setShowBackground);

    makeAction(QStringLiteral("actUndo"), QStringLiteral("撤销"), QKeySequence::Undo, [this] { m_doc->undo(); });
    QAction *redo = makeAction(QStringLiteral("actRedo"), QStringLiteral("重做"), {}, [this] { m_doc->redo(); });
    // setShortcuts replaces the list, giving redo both Ctrl+Y and Ctrl+Shift+Z.
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    // Cut copies first, so the clipboard holds the objects before they are deleted.
    makeAction(QStringLiteral("actCut"), QStringLiteral("剪切"), QKeySequence::Cut, [this] {
        copy();
        m_doc->deleteSelection();
    });
    makeAction(QStringLiteral("actCopy"), QStringLiteral("复制"), QKeySequence::Copy, [this] { copy(); });
    makeAction(QStringLiteral("actPaste"), QStringLiteral("粘贴"), QKeySequence::Paste, [this] { paste(); });
    makeAction(QStringLiteral("actDelete"), QStringLiteral("删除"), QKeySequence::Delete, [this] { m_doc->deleteSelection(); });
    makeAction(QStringLiteral("actSelectAll"), QStringLiteral("全选"), QKeySequence::SelectAll, [this] { m_doc->selectAll(); });

    const std::pair<const char16_t *, ObjectKind> tools[] = {{u"actAddText", ObjectKind::Text},
                                                             {u"actAddLine", ObjectKind::Line},
                                                             {u"actAddRect", ObjectKind::Rect},
                                                             {u"actAddPicture", ObjectKind::Picture}};
    for (const auto &[name, kind] : tools) {
        // A structured binding is copied into a named constant so the lambda below can capture it
        // by value.
        const ObjectKind k = kind;
        QAction *a = makeAction(QString::fromUtf16(name), DesignerTexts::objectKindCaption(k), {}, [] {});
        a->setCheckable(true);
        a->setToolTip(QStringLiteral("添加%1：然后在带区中单击放置").arg(DesignerTexts::objectKindCaption(k)));
        // Checking one add tool unchecks the others, so at most one stays checked. Unchecking
        // clears the canvas tool only when that tool is still its own. For example, with Text
        // armed, checking Line unchecks Text; Text's handler clears the tool, and then Line sets
        // its own.
        connect(a, &QAction::toggled, this, [this, a, k](bool on) {
            if (on) {
                for (QAction *other : findChildren<QAction *>()) {
                    if (other != a && other->objectName().startsWith(u"actAdd") && other->isCheckable())
                        other->setChecked(false);
                }
                m_canvas->setTool(k);
                m_canvas->setFocus();
            } else if (m_canvas->tool() == k) {
                m_canvas->setTool(std::nullopt);
            }
        });
    }

    // Band kinds are taken as the integers 0 through PageFooter, and each gets an action named
    // actAddBand plus bandKindName; buildMenus and updateActions rebuild the same names to find
    // these actions.
    for (int k = 0; k <= int(BandKind::PageFooter); ++k) {
        const BandKind kind = BandKind(k);
        makeAction(QStringLiteral("actAddBand") + bandKindName(kind), DesignerTexts::bandKindCaption(kind), {}, [this, kind] {
            QString error;
            if (!m_doc->addBand(kind, &error))
                showMessage(error);
        });
    }
    // The action does nothing unless a band, rather than the page or objects, is selected.
    makeAction(QStringLiteral("actRemoveBand"), QStringLiteral("删除带区"), {}, [this] {
        if (m_doc->selectionKind() == DesignDocument::SelectionKind::Band)
            m_doc->removeBand(m_doc->selectedBand());
    });

    const std::pair<const char16_t *, const char16_t *> aligns[] = {
        {u"actAlignLeft", u"左对齐"},   {u"actAlignHCenter", u"水平居中"}, {u"actAlignRight", u"右对齐"},
        {u"actAlignTop", u"顶端对齐"},  {u"actAlignVCenter", u"垂直居中"}, {u"actAlignBottom", u"底端对齐"}};
    // Index i is cast straight to AlignMode, so the table's order must follow the enum's: entry 0
    // becomes AlignMode(0), and so on up to 5.
    for (int i = 0; i < 6; ++i) {
        const AlignMode mode = AlignMode(i);
        makeAction(QString::fromUtf16(aligns[i].first), QString::fromUtf16(aligns[i].second), {},
                   [this, mode] { m_doc->alignSelection(mode); });
    }
    makeAction(QStringLiteral("actSameWidth"), QStringLiteral("同宽"), {}, [this] { m_doc->equaliseSelection(SizeMode::Width); });
    makeAction(QStringLiteral("actSameHeight"), QStringLiteral("同高"), {}, [this] { m_doc->equaliseSelection(SizeMode::Height); });
    makeAction(QStringLiteral("actSameSize"), QStringLiteral("同大小"), {}, [this] { m_doc->equaliseSelection(SizeMode::Both); });
    makeAction(QStringLiteral("actSpaceHorizontal"), QStringLiteral("水平等间距"), {},
               [this] { m_doc->spaceSelection(Qt::Horizontal); });
    makeAction(QStringLiteral("actSpaceVertical"), QStringLiteral("垂直等间距"), {},
               [this] { m_doc->spaceSelection(Qt::Vertical); });

    QAction *grid = makeAction(QStringLiteral("actShowGrid"), QStringLiteral("显示网格"), {}, [] {});
    grid->setCheckable(true);
    grid->setChecked(true);
    connect(grid, &QAction::toggled, m_canvas, &DesignCanvas::setShowGrid);
    QAction *snap = makeAction(QStringLiteral("actSnapToGrid"), QStringLiteral("对齐网格"), {}, [] {});
    snap->setCheckable(true);
    // Unlike the grid display, which always starts on, snapping starts from the document's own
    // setting.
    snap->setChecked(m_doc->snapToGrid());
    connect(snap, &QAction::toggled, this, [this](bool on) { m_doc->setSnapToGrid(on); });
}

// An empty name in the lists below stands for a separator; buildToolBars uses the same rule.
QMenuBar *DesignerWindow::buildMenus()
{
    auto *bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("menuBar"));
    auto act = [this](const char16_t *name) { return findChild<QAction *>(QString::fromUtf16(name)); };
    QMenu *file = bar->addMenu(QStringLiteral("文件"));
    file->addAction(act(u"actSave"));
    file->addSeparator();
    file->addAction(act(u"actLoadBackground"));
    file->addAction(act(u"actClearBackground"));
    file->addAction(act(u"actShowBackground"));
    file->addSeparator();
    file->addAction(act(u"actClose"));
    QMenu *edit = bar->addMenu(QStringLiteral("编辑"));
    for (const char16_t *n : {u"actUndo", u"actRedo", u"", u"actCut", u"actCopy", u"actPaste", u"actDelete", u"", u"actSelectAll"}) {
        if (QStringView(n).isEmpty())
            edit->addSeparator();
        else
            edit->addAction(act(n));
    }
    QMenu *insert = bar->addMenu(QStringLiteral("插入"));
    for (const char16_t *n : {u"actAddText", u"actAddLine", u"actAddRect", u"actAddPicture"})
        insert->addAction(act(n));
    QMenu *bands = bar->addMenu(QStringLiteral("带区"));
    // The context menu finds this menu by its object name, and menuAlign below the same way.
    bands->setObjectName(QStringLiteral("menuBands"));
    QMenu *addBand = bands->addMenu(QStringLiteral("添加带区"));
    for (int k = 0; k <= int(BandKind::PageFooter); ++k)
        addBand->addAction(findChild<QAction *>(QStringLiteral("actAddBand") + bandKindName(BandKind(k))));
    bands->addAction(act(u"actRemoveBand"));
    QMenu *align = bar->addMenu(QStringLiteral("对齐"));
    align->setObjectName(QStringLiteral("menuAlign"));
    for (const char16_t *n : {u"actAlignLeft", u"actAlignHCenter", u"actAlignRight", u"", u"actAlignTop",
                              u"actAlignVCenter", u"actAlignBottom", u"", u"actSameWidth", u"actSameHeight",
                              u"actSameSize", u"", u"actSpaceHorizontal", u"actSpaceVertical"}) {
        if (QStringView(n).isEmpty())
            align->addSeparator();
        else
            align->addAction(act(n));
    }
    QMenu *view = bar->addMenu(QStringLiteral("视图"));
    view->addAction(act(u"actShowGrid"));
    view->addAction(act(u"actSnapToGrid"));
    view->addAction(act(u"actShowBackground"));
    return bar;
}

// Two tool bars are stacked in one widget, so the constructor can place them as a single row under
// the menu bar.
QWidget *DesignerWindow::buildToolBars()
{
    auto *box = new QWidget;
    auto *rows = new QVBoxLayout(box);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    auto act = [this](const char16_t *name) { return findChild<QAction *>(QString::fromUtf16(name)); };

    auto *main = new QToolBar;
    main->setObjectName(QStringLiteral("mainToolBar"));
    for (const char16_t *n : {u"actSave", u"", u"actUndo", u"actRedo", u"", u"actCut", u"actCopy", u"actPaste",
                              u"actDelete", u"", u"actAddText", u"actAddLine", u"actAddRect", u"actAddPicture"}) {
        if (QStringView(n).isEmpty())
            main->addSeparator();
        else
            main->addAction(act(n));
    }
    main->addSeparator();
    main->addWidget(new QLabel(QStringLiteral(" 显示比例 ")));
    m_zoom = new QComboBox;
    m_zoom->setObjectName(QStringLiteral("zoomBox"));
    m_zoom->addItems(kZoomTexts);
    // The text is set before the connect below, so the canvas is not told about the starting 100%.
    m_zoom->setCurrentText(QStringLiteral("100%"));
    // A text that zoomFromText rejects leaves the canvas zoom unchanged.
    connect(m_zoom, &QComboBox::currentTextChanged, this, [this](const QString &text) {
        if (const auto zoom = ReportPreview::zoomFromText(text))
            m_canvas->setZoom(*zoom);
    });
    main->addWidget(m_zoom);
    main->addWidget(new QLabel(QStringLiteral(" 网格 ")));
    m_grid = new QComboBox;
    m_grid->setObjectName(QStringLiteral("gridSize"));
    for (double mm : {0.5, 1.0, 2.0, 2.5, 5.0})
        m_grid->addItem(QStringLiteral("%1 mm").arg(mm), mm);
    // The item whose data equals the document's grid size is selected; if none matches, findData
    // gives -1 and the box shows nothing. This runs before the connect, so setGridSize is not
    // called back.
    m_grid->setCurrentIndex(m_grid->findData(m_doc->gridSize()));
    // The canvas is repainted by hand because it draws the grid.
    connect(m_grid, &QComboBox::currentIndexChanged, this, [this](int index) {
        m_doc->setGridSize(m_grid->itemData(index).toDouble());
        m_canvas->update();
    });
    main->addWidget(m_grid);
    main->addAction(act(u"actShowGrid"));
    main->addAction(act(u"actSnapToGrid"));
    // The page box exists only for templates with more than one page; otherwise m_pages stays
    // null, and updateActions checks for that.
    if (m_doc->pageCount() > 1) {
        main->addWidget(new QLabel(QStringLiteral(" 页面 ")));
        m_pages = new QComboBox;
        m_pages->setObjectName(QStringLiteral("pageBox"));
        for (const ReportPage &p : m_doc->reportTemplate().pages)
            m_pages->addItem(p.name);
        // activated fires only on a user choice, so the setCurrentIndex call in updateActions does
        // not call setPageIndex again.
        connect(m_pages, &QComboBox::activated, m_doc, &DesignDocument::setPageIndex);
        main->addWidget(m_pages);
    }

    auto *arrange = new QToolBar;
    arrange->setObjectName(QStringLiteral("arrangeToolBar"));
    for (const char16_t *n : {u"actAlignLeft", u"actAlignHCenter", u"actAlignRight", u"actAlignTop", u"actAlignVCenter",
                              u"actAlignBottom", u"", u"actSameWidth", u"actSameHeight", u"actSameSize", u"",
                              u"actSpaceHorizontal", u"actSpaceVertical", u"", u"actLoadBackground",
                              u"actShowBackground"}) {
        if (QStringView(n).isEmpty())
            arrange->addSeparator();
        else
            arrange->addAction(act(n));
    }
    rows->addWidget(main);
    rows->addWidget(arrange);
    return box;
}

void DesignerWindow::updateActions()
{
    auto act = [this](const char16_t *name) { return findChild<QAction *>(QString::fromUtf16(name)); };
    // The enabled states below depend on this count of selected objects: one or more for cut and
    // copy, two or more for align and equal size, three or more for even spacing.
    const int objects = int(m_doc->selectedObjects().size());
    const bool band = m_doc->selectionKind() == DesignDocument::SelectionKind::Band;
    act(u"actUndo")->setEnabled(m_doc->canUndo());
    // When an undo step exists, its text is appended to the caption so the menu names what will be
    // undone; redo works the same way.
    act(u"actUndo")->setText(m_doc->canUndo() ? QStringLiteral("撤销 ") + m_doc->undoText() : QStringLiteral("撤销"));
    act(u"actRedo")->setEnabled(m_doc->canRedo());
    act(u"actRedo")->setText(m_doc->canRedo() ? QStringLiteral("重做 ") + m_doc->redoText() : QStringLiteral("重做"));
    act(u"actCut")->setEnabled(objects > 0);
    act(u"actCopy")->setEnabled(objects > 0);
    // Delete stays enabled for a selected band as well as for objects.
    act(u"actDelete")->setEnabled(objects > 0 || band);
    act(u"actRemoveBand")->setEnabled(band);
    for (const char16_t *n : {u"actAlignLeft", u"actAlignHCenter", u"actAlignRight", u"actAlignTop", u"actAlignVCenter",
                              u"actAlignBottom", u"actSameWidth", u"actSameHeight", u"actSameSize"})
        act(n)->setEnabled(objects >= 2);
    act(u"actSpaceHorizontal")->setEnabled(objects >= 3);
    act(u"actSpaceVertical")->setEnabled(objects >= 3);
    // A kind already on the current page disables its add action, so each band kind can be added
    // at most once per page.
    for (int k = 0; k <= int(BandKind::PageFooter); ++k) {
        const BandKind kind = BandKind(k);
        const bool present = std::any_of(m_doc->page().bands.begin(), m_doc->page().bands.end(),
                                         [&](const ReportBand &b) { return b.kind == kind; });
        findChild<QAction *>(QStringLiteral("actAddBand") + bandKindName(kind))->setEnabled(!present);
    }
    // Clearing the background is offered only while the page has background bytes.
    act(u"actClearBackground")->setEnabled(!m_doc->page().designBackground.isEmpty());
    // The page box follows the document's page index, for example after an undo that changes the
    // page.
    if (m_pages)
        m_pages->setCurrentIndex(m_doc->pageIndex());
}

void DesignerWindow::updateTitle()
{
    // For a template file orders.rpt with unsaved changes, the title reads "设计模板 - orders.rpt *".
    QString title = kCaption + QStringLiteral(" - ") + QFileInfo(m_file).fileName();
    if (m_doc->isModified())
        title += QStringLiteral(" *");
    setWindowTitle(title);
}

void DesignerWindow::showMessage(const QString &text)
{
    m_status->setText(text);
}

// ---- clipboard ------------------------------------------------------------------------

void DesignerWindow::copy()
{
    // An empty result means there is nothing to copy, and the clipboard is left as it was.
    const QByteArray data = m_doc->copySelection();
    if (data.isEmpty())
        return;
    auto *mime = new QMimeData;
    mime->setData(DesignDocument::clipboardMimeType(), data);
    // The clipboard takes ownership of the QMimeData, so it is not deleted here.
    QGuiApplication::clipboard()->setMimeData(mime);
}

void DesignerWindow::paste()
{
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    // Anything without the designer's own MIME type is refused with a hint; plain text on the
    // clipboard is not turned into objects.
    if (!mime || !mime->hasFormat(DesignDocument::clipboardMimeType())) {
        showMessage(QStringLiteral("剪贴板中没有可粘贴的报表对象"));
        return;
    }
    QString error;
    if (!m_doc->paste(mime->data(DesignDocument::clipboardMimeType()), &error))
        showMessage(error);
}

// ---- the rest -------------------------------------------------------------------------

void DesignerWindow::insertExpression(const QString &expression)
{
    // insertText fails when the panel shows no text editor for the current selection.
    if (!m_panel->insertText(expression))
        showMessage(QStringLiteral("请先选中一个文本对象，或把它拖到带区中"));
}

// Unlike the other actions, background errors appear in a message box rather than the status bar;
// a cancelled file dialog leaves error empty and shows nothing.
void DesignerWindow::loadBackground()
{
    QByteArray bytes;
    QString error;
    if (!chooseImageFile(&bytes, &error)) {
        if (!error.isEmpty())
            dialogHost().message(kCaption, error, DialogHost::Icon::Error);
        return;
    }
    if (!m_doc->setPageProperty(QStringLiteral("designBackground"), bytes, &error))
        dialogHost().message(kCaption, error, DialogHost::Icon::Error);
}

void DesignerWindow::stepZoom(int steps)
{
    // For example, at 100% (index 4), two steps in give index 6 (200%); at 500% (index 8), a
    // further step stays at 8. Changing the index sets the zoom through the currentTextChanged
    // handler.
    const int index = std::clamp(m_zoom->currentIndex() + steps, 0, m_zoom->count() - 1);
    m_zoom->setCurrentIndex(index);
}

bool DesignerWindow::save()
{
    // Pending text in the panel's editor goes into the document first, so it is part of what is
    // saved.
    m_panel->applyText();
    QString error;
    if (!m_doc->save(m_report, m_file, &error)) {
        dialogHost().message(kCaption, QStringLiteral("保存模板失败：") + error, DialogHost::Icon::Error);
        return false;
    }
    // Set after any successful save and never reset, so savedOnce still reports true after later
    // edits.
    m_savedOnce = true;
    showMessage(QStringLiteral("模板已保存"));
    updateTitle();
    return true;
}

bool DesignerWindow::mayClose()
{
    // Text typed but not yet taken counts as a change.
    m_panel->applyText();
    if (!m_doc->isModified())
        return true;
    // Yes returns the result of save, so a failed save keeps the dialog open; Cancel falls through
    // to false.
    switch (dialogHost().questionYesNoCancel(kCaption, QStringLiteral("模板已修改，是否保存？"))) {
    case DialogHost::Answer::Yes:
        return save();
    case DialogHost::Answer::No:
        return true;
    case DialogHost::Answer::Cancel:
        break;
    }
    return false; // back to the design
}

void DesignerWindow::reject()
{
    // QDialog's close handling also goes through reject, so closing the window asks about unsaved
    // changes too.
    if (mayClose())
        QDialog::reject();
}

void DesignerWindow::keyPressEvent(QKeyEvent *event)
{
    // Escape belongs to the canvas (drop the tool, the selection), never closes the window.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

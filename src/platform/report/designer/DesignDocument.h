#pragma once

#include "platform/report/ReportTemplate.h"

#include <QObject>
#include <QRectF>
#include <QVariant>

#include <functional>
#include <optional>
#include <utility>

class Report;

// An object on the page being designed: band index and object index within it.
struct ObjectRef
{
    int band = -1;
    int object = -1;
    friend bool operator==(const ObjectRef &, const ObjectRef &) = default;
};

enum class AlignMode { Left, HCenter, Right, Top, VCenter, Bottom };
enum class SizeMode { Width, Height, Both };
// The eight grips of a selected object's box.
enum class Handle { TopLeft, Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left };

// The template being designed, without any window: the page shown, where its
// bands stand, what is selected, every change as one undo step. Positions
// are millimetres from the paper's top-left corner ("page mm") unless a name
// says otherwise; objects keep their band-relative positions in the template.
//
// Bands stand as they print on a first page: report title, page header,
// column header, one master data row, master footer and summary one below
// the other from the top margin, the page footer on the bottom margin (or
// below the others when they reach it). A background scan placed under the
// paper thus lines up with what prints.
class DesignDocument : public QObject
{
    Q_OBJECT
public:
    static constexpr double SmallStep = 0.5; // mm: arrow keys
    static constexpr double LargeStep = 5;   // mm: with Shift; offset of a paste onto the copied place
    static constexpr int MaxUndo = 200;

    explicit DesignDocument(const ReportTemplate &reportTemplate, QObject *parent = nullptr);
    ~DesignDocument() override;

    const ReportTemplate &reportTemplate() const { return m_template; }
    int pageCount() const { return int(m_template.pages.size()); }
    int pageIndex() const { return m_page; }
    void setPageIndex(int index);
    const ReportPage &page() const { return m_template.pages[m_page]; }

    // Geometry of the shown page.
    QRectF bandRect(int band) const;        // printable width, the band's height
    QRectF objectRect(ObjectRef ref) const; // page mm
    const ReportObject &object(ObjectRef ref) const { return page().bands[ref.band].objects[ref.object]; }
    QSizeF canvasSize() const;              // the paper, or more when the bands overflow it
    int bandAt(QPointF pos) const;          // -1 outside every band
    std::optional<ObjectRef> objectAt(QPointF pos, double tolerance) const; // the topmost
    int bandEdgeAt(QPointF pos, double tolerance) const; // band whose lower edge is at pos, -1 for none
    // Bands in the order they stand on the page.
    QList<int> bandOrder() const;

    // Grid.
    double gridSize() const { return m_grid; }
    void setGridSize(double mm);
    bool snapToGrid() const { return m_snap; }
    void setSnapToGrid(bool on) { m_snap = on; }
    double snapped(double mm) const;

    // Selection: the page (nothing else), one band, or objects in the order
    // they were picked; the first picked is the anchor of align and equalise.
    enum class SelectionKind { Page, Band, Objects };
    SelectionKind selectionKind() const;
    const QList<ObjectRef> &selectedObjects() const { return m_selection.objects; }
    int selectedBand() const { return m_selection.band; }
    bool isSelected(ObjectRef ref) const { return m_selection.objects.contains(ref); }
    void selectPage();
    void selectBand(int band);
    // extend: Shift — adds the object, or takes it out when it was selected.
    void selectObject(ObjectRef ref, bool extend = false);
    void setSelectedObjects(const QList<ObjectRef> &refs);
    void selectInRect(const QRectF &rect, bool extend);
    void selectAll();

    // Changes. Each is one undo step; false with a reason when refused
    // (then nothing changed).
    std::optional<ObjectRef> addObject(ObjectKind kind, QPointF pos, QString *error = nullptr);
    // A text object holding text (a field's [expression]) dropped at pos.
    std::optional<ObjectRef> dropText(QPointF pos, const QString &text, QString *error = nullptr);
    bool moveSelection(double dx, double dy);
    bool resizeSelection(double dw, double dh);
    bool alignSelection(AlignMode mode);
    bool equaliseSelection(SizeMode mode);
    bool spaceSelection(Qt::Orientation orientation); // equal gaps between the outer two
    bool deleteSelection();
    bool addBand(BandKind kind, QString *error = nullptr);
    bool removeBand(int band);
    bool setBandHeight(int band, double height);
    bool setBandKind(int band, BandKind kind, QString *error = nullptr);
    // Properties by the names of ReportProperties.h, checked as the file reader checks them.
    // An object property goes to every selected object that has it.
    bool setObjectProperty(const QString &name, const QVariant &value, QString *error = nullptr);
    bool setBandProperty(int band, const QString &name, const QVariant &value, QString *error = nullptr);
    bool setPageProperties(const QList<std::pair<QString, QVariant>> &values, QString *error = nullptr);
    bool setPageProperty(const QString &name, const QVariant &value, QString *error = nullptr)
    {
        return setPageProperties({{name, value}}, error);
    }

    // Clipboard form of the selected objects (a template file in small), and
    // pasting it: into the selected band; objects of one band into the band
    // of the selected objects; else each into the band of its kind, or the first.
    static QString clipboardMimeType();
    QByteArray copySelection() const;
    bool paste(const QByteArray &data, QString *error = nullptr);

    // A mouse gesture: the change follows the mouse from the state at its
    // start and becomes one undo step when it ends.
    void beginGesture();
    bool inGesture() const { return m_gesture.has_value(); }
    // Moves the selection by (dx, dy) from where it started; snaps the anchor's corner.
    void gestureMove(double dx, double dy);
    void gestureResize(ObjectRef grabbed, Handle handle, double dx, double dy);
    void gestureBandHeight(int band, double dy);
    void endGesture(const QString &label);
    void cancelGesture();

    // Undo and redo of every change above.
    bool canUndo() const { return !m_undo.isEmpty(); }
    bool canRedo() const { return !m_redo.isEmpty(); }
    QString undoText() const;
    QString redoText() const;
    void undo();
    void redo();

    // Changed since the last save (or the start).
    bool isModified() const { return !(m_template == m_saved); }
    // Checks the template reads back, sets it as the report's template and
    // writes it to path atomically. False with a reason, nothing written.
    bool save(Report &report, const QString &path, QString *error);

    // A unique object name for a kind ("Text3").
    QString newObjectName(ObjectKind kind) const;
    // "[数据集."别名"]" for a field.
    static QString fieldExpression(const QString &dataSet, const QString &field);

Q_SIGNALS:
    void changed();          // the template or the shown page changed
    void selectionChanged();
    void undoStateChanged();

private:
    struct Selection
    {
        int band = -1;
        QList<ObjectRef> objects;
        friend bool operator==(const Selection &, const Selection &) = default;
    };
    struct Snapshot
    {
        ReportTemplate reportTemplate;
        int page = 0;
        Selection selection;
        QString label;
    };
    struct Gesture
    {
        ReportTemplate start;
        Selection selection;
    };

    ReportPage &mutablePage() { return m_template.pages[m_page]; }
    // Runs change on the template; keeps it as an undo step when it returns
    // true and changed something, restores the template otherwise.
    bool apply(const QString &label, const std::function<bool()> &change);
    void setSelection(const Selection &selection);
    // Gives the selected objects new page rects; with moveBands an object
    // whose top comes to stand in another band goes over to that band.
    void placeObjects(const QList<QRectF> &rects, bool moveBands);
    QList<QRectF> selectedRects() const;
    bool checkPage(const ReportPage &page, QString *error) const;
    void restore(const Snapshot &snapshot);

    ReportTemplate m_template;
    ReportTemplate m_saved;
    int m_page = 0;
    Selection m_selection;
    QList<Snapshot> m_undo;
    QList<Snapshot> m_redo;
    std::optional<Gesture> m_gesture;
    double m_grid = 1;
    bool m_snap = true;
};

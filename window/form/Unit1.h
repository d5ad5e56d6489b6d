#pragma once
// The one window of goldmin: five fields, the find-minimum button, the close
// button, the chart of f and the list of minima.
#include <cstdint>
#include <memory>
#include <optional>

#include <QString>
#include <QWidget>

#include <qcustomplot.h>

#include "Progress.h"
#include "WorkCount.h"

class QLabel;
class QPlainTextEdit;
class QScrollArea;
class TBitBtn;
class TButton;
class TChart;
class TEdit;
class TSearchTraces;
class TShowCheck;
class TViewScale;
class TTruthOverlay;
class TRunSpoken;
class TResultList;
class TRunResults;
class TRunReport;

class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The controls, public so that tests drive the real widgets.
    TEdit* Edit1 = nullptr;
    TEdit* Edit2 = nullptr;
    TEdit* Edit3 = nullptr;
    TEdit* Edit4 = nullptr;
    TEdit* Edit5 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    TChart* Chart1 = nullptr;
    TButton* Button1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    TBitBtn* BitBtn1 = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    QCPGraph* Series1 = nullptr;
    // The results of the last run, and the list Memo1 as they see it: which
    // line names which minimum, its caret, keys and menu.
    std::unique_ptr<TRunResults> Results;
    TResultList* ResultList = nullptr;
    // The search traces of the listed minima.
    TSearchTraces* SearchTraces = nullptr;
    // The check of each run's minima against f's true ones, on the chart.
    TTruthOverlay* Truth = nullptr;
    // The report of the last run: «Отчёт…», «Печать…», Ctrl+P.
    TRunReport* Report = nullptr;
    // What each run found, said once through the screen reader.
    TRunSpoken* RunSpoken = nullptr;

    // The widget that holds the controls at their places, inside the
    // scroll area that fills the window.
    QWidget* Contents = nullptr;
    QScrollArea* Scroller = nullptr;
    // The scale of the whole view, and its three commands (Ctrl+plus,
    // Ctrl+minus, Ctrl+0; also in the chart's menu).
    TViewScale* ViewScale = nullptr;
    QAction* ZoomInAction = nullptr;
    QAction* ZoomOutAction = nullptr;
    QAction* ZoomResetAction = nullptr;
    // The scale as it shows briefly in the window after a change.
    QLabel* ScaleNote = nullptr;
    // «Показывать проверку»: the check's summary, marks and tooltips, and
    // the traces' accuracy.
    TShowCheck* ShowCheck = nullptr;

    // For a class or an exam: the check hidden, and its switch gone, for
    // the whole session.
    void withdrawCheck();
    // The view's scale now (1 is the layout's own).
    double viewScale() const;

    void FormCreate(QObject* sender);
    void Button1Click(QObject* sender);
    void Edit1KeyPress(QObject* sender, char16_t& key);
    void Edit2KeyPress(QObject* sender, char16_t& key);
    void Edit4KeyPress(QObject* sender, char16_t& key);
    void Edit3KeyPress(QObject* sender, char16_t& key);
    void Edit5KeyPress(QObject* sender, char16_t& key);

protected:
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // The numbers of one run of the find-minimum command. The table step
    // stays text: the table converts the current text of Edit5 at every step.
    struct TRunFields {
        long double a = 0;
        long double b = 0;
        long double h = 0;
        long double eps = 0;
        QString tableStep;
    };
    // Marks a long run of the command for as long as it lives.
    class TLongRun;
    // What a scan hands over to the window, in its order.
    class TScanDelivery;

    void createUi();
    void createConnections();
    // The controls' Russian names and descriptions for assistive
    // technology, and the labels tied to the fields they stand above.
    void nameControls();
    // Lowers the pixel size of a caption that the font in use would not fit
    // into its room.
    void fitCaptions();

    // The steps of the find-minimum command, in their order. A step that
    // refuses the run has shown its message and gives nothing.
    // Reads and converts the fields, and checks the interval.
    std::optional<TRunFields> readFields() const;
    // Counts the run's work, refusing steps with which a walk would never
    // end, a list of more minima than memory should hold and a table too
    // large for the chart.
    std::optional<RunCount> countWork(const TRunFields& fields) const;
    // Runs the table and the scan; a run expected to take noticeably long
    // shows its progress dialog at once, any other once it has gone on
    // longer than a short run should, and can then be cancelled. Gives
    // nothing when the run went through; after a cancel, the line that tells
    // where it stopped.
    std::optional<QString> run(const TRunFields& fields, const RunCount& work);
    // Tells the user that the run was cancelled, and where.
    void reportCancel(const QString& stoppedLine);
    // The two walks: the table of at most tablePoints points into the chart,
    // the scan of `centres` centres into the list.
    void tabulate(long double a, long double b, std::uint64_t tablePoints, const Progress& progress);
    void scan(const TRunFields& fields, std::uint64_t centres, const Progress& progress);
    // Before a scan: new traces, the picture's caption, an empty list and
    // room for the minima expected.
    void startScan(const TRunFields& fields, std::uint64_t centres);

    // Gives the window its outer size once the frame that a window manager
    // adds is known.
    void fitFrame();
    // Places the window, its frame of this size included, at its place on
    // the screen, or moved onto a screen too small for it.
    void placeOnScreen(const QSize& frame);

    // The scaled view: its commands, and the scale that fits the window's
    // size (never below the one chosen with the keys).
    void createScale();
    void zoomIn();
    void zoomOut();
    void zoomReset();
    // Scales the view to `chosen`, or to more where the window is larger,
    // and fits the captions to it.
    void applyScale();
    // The window's inner size at a scale, its frame kept.
    QSize scaledInnerSize(double scale) const;
    // Resizes the window to the view at the chosen scale, on its screen.
    void resizeToScale();
    void showScaleNote();

    bool frameFitted_ = false;
    // The frame that the window manager adds, once known.
    QSize frame_{0, 0};
    // The scale chosen with the keys; a larger window scales the view
    // further.
    double chosenScale_ = 1.0;
    // The long run of the find-minimum command under way, if any: it lets
    // the application handle events while its progress dialog is open.
    TLongRun* longRun_ = nullptr;
    // The user asked to close the window during a long run: the run stops,
    // and the window closes after it.
    bool closeAfterRun_ = false;
};

extern TForm1* Form1;

// The window's outer size and place on the screen, and the size its
// controls span.
inline constexpr int kFormLeft = 192;
inline constexpr int kFormTop = 221;
inline constexpr int kFormWidth = 870;
inline constexpr int kFormHeight = 640;
inline constexpr int kContentsWidth = 857;
inline constexpr int kContentsHeight = 593;

#pragma once
// The trace of one minimum's search, «Ход поиска: минимум n»: the bracket
// that the scan found, the passes of the golden-section search that narrowed
// it, a picture of the narrowing, how close xmin came to the true minimum,
// and the table and a protocol to take away. One non-modal window per
// minimum, opened from the chart's mark and from the list's line.

#include <QColor>
#include <QDialog>
#include <QString>

class QIODevice;

#include "FindMinima.h"
#include "GoldenSectionTrace.h"
#include "ReferenceMinimum.h"

class QCPGraph;
class QCPItemRect;
class QCPItemStraightLine;
class QCustomPlot;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSlider;
class QTableView;
class TPassTableModel;
class TProtocolPages;
class TReadableText;

// The five field texts of the run that found the minima, and its tolerance.
struct TTraceRun {
    QString a, b, h, eps, tableStep;
    long double epsValue = 0;
};

class TSearchTraceWindow : public QDialog {
    Q_OBJECT
public:
    TSearchTraceWindow(int number, const TTraceRun& run, const FoundMinimum& minimum, QWidget* parent = nullptr);
    ~TSearchTraceWindow() override;

    // The size it opens at on a screen with this available area.
    static QSize PreferredSize(const QRect& available);

    int number() const { return number_; }
    const GoldenSectionTrace& trace() const { return trace_; }
    const ReferenceMinimum& reference() const { return reference_; }

    QTableView* table() const { return table_; }
    TPassTableModel* model() const { return model_; }
    QSlider* slider() const { return slider_; }
    QCustomPlot* picture() const { return picture_; }
    QCustomPlot* widths() const { return widths_; }
    QString bracketText() const;
    QString accuracyText() const;
    QLabel* explanations() const { return explanations_; }

    // Scrolls the window's content, where it does not fit, so that the
    // table is wholly in view.
    void showTable();

    // The plots at the main window's scale (1 is their own look); the
    // window's font is set by whoever opened it.
    void setViewScale(double scale);
    double viewScale() const { return viewScale_; }

    // Shows or hides «Насколько близко», here and in the protocol.
    void setAccuracyShown(bool shown);
    bool accuracyShown() const { return accuracyShown_; }

    // The pass that the picture shows.
    int chosenPass() const { return chosen_; }
    void choosePass(int pass);

    // The table, tab-separated, to the clipboard.
    void copyTable();
    // The table as CSV, and the protocol as PDF (one or more pages); false
    // when the file could not be written whole, and then no file is left.
    bool saveCsv(const QString& fileName) const;
    bool saveProtocol(const QString& fileName);
    // The protocol's contents onto pages (a run's report holds them too,
    // after its own page of the inputs).
    void writeProtocolPages(TProtocolPages& pages, bool withInputs = true);

private:
    void createUi();
    // What was measured with the window's font, measured again.
    void keepTenRows();
    void fitSliderLabel();
    void keepExplanationsWhole();
    // The plots (SearchTracePlots.cpp).
    void drawPicture();
    void fillWidths();
    QString askFileName(const QString& title, const QString& filter, const QString& suffix);
    bool writeProtocol(QIODevice& device);
    void saveCsvAs();
    void saveProtocolAs();

    // x1 and x2 in the picture: their points and their names.
    static inline const QColor kPointColour{0, 90, 200};

    int number_;
    TTraceRun run_;
    GoldenSectionTrace trace_;
    ReferenceMinimum reference_;
    int chosen_ = -1;

    TPassTableModel* model_ = nullptr;
    TReadableText* bracket_ = nullptr;
    QTableView* table_ = nullptr;
    QSlider* slider_ = nullptr;
    QLabel* sliderLabel_ = nullptr;
    QCustomPlot* picture_ = nullptr;
    QCPGraph* curve_ = nullptr;
    QCPGraph* points_ = nullptr;
    QCustomPlot* widths_ = nullptr;
    QCPGraph* chosenWidth_ = nullptr;
    TReadableText* accuracy_ = nullptr;
    QLabel* explanations_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    bool accuracyShown_ = true;
    double viewScale_ = 1.0;
    int ownRowHeight_ = 0;
    QString saveFolder_;
};

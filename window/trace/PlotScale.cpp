#include "PlotScale.h"

#include <array>

#include <QVariant>

#include <qcustomplot.h>

#include "ViewScale.h"

namespace {
// The properties of QCustomPlot's parts that give their size on the screen.
constexpr std::array kFonts{"font", "tickLabelFont", "labelFont"};
constexpr std::array kPens{"pen", "basePen", "tickPen", "subTickPen", "borderPen", "iconBorderPen"};
constexpr std::array kLengths{"tickLengthIn",  "tickLengthOut",    "subTickLengthIn", "subTickLengthOut",
                              "tickLabelPadding", "labelPadding", "padding",         "iconTextPadding"};
constexpr std::array kSizes{"iconSize"};
constexpr std::array kLeastSize{"minimumSize"};

void NoteOwnLook(QObject& part)
{
    NoteOwnLooks(part, kFonts);
    NoteOwnLooks(part, kPens);
    NoteOwnLooks(part, kLengths);
    NoteOwnLooks(part, kSizes);
    // The marks' size is noted apart: the scatter style is no property Qt
    // reads.
    auto* graph = qobject_cast<QCPGraph*>(&part);
    if (graph != nullptr && !graph->property("ownLook_scatterSize").isValid())
        graph->setProperty("ownLook_scatterSize", graph->scatterStyle().size());
}

void ScaleMarks(QCPGraph& graph, double scale)
{
    QCPScatterStyle style = graph.scatterStyle();
    style.setSize(graph.property("ownLook_scatterSize").toDouble() * scale);
    graph.setScatterStyle(style);
}
}  // namespace

void ScalePlot(QCustomPlot& plot, double scale)
{
    QList<QCPLayerable*> parts;
    for (QObject* part : plot.findChildren<QObject*>()) {
        auto* layerable = qobject_cast<QCPLayerable*>(part);
        // The grid stays a hairline, as in the main chart.
        if (layerable != nullptr && qobject_cast<QCPGrid*>(part) == nullptr)
            parts.push_back(layerable);
    }
    // Every part's own look noted before any is scaled: a legend's font,
    // once set, is its items' too.
    for (QCPLayerable* part : parts)
        NoteOwnLook(*part);
    for (QCPLayerable* part : parts) {
        ScaleLooks(*part, kFonts, scale);
        ScaleLooks(*part, kPens, scale);
        ScaleLooks(*part, kLengths, scale);
        ScaleLooks(*part, kSizes, scale);
        if (auto* graph = qobject_cast<QCPGraph*>(part))
            ScaleMarks(*graph, scale);
    }
    ScaleLooks(plot, kLeastSize, scale);
}

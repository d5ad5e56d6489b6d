#include "PlotScale.h"

#include <array>

#include <QMargins>
#include <QPen>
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

// The look a part had before any scale, noted beside the property.
QVariant OwnLook(QObject& part, const char* name)
{
    const QByteArray noted = QByteArrayLiteral("ownLook_") + name;
    QVariant own = part.property(noted.constData());
    if (!own.isValid()) {
        own = part.property(name);
        part.setProperty(noted.constData(), own.isValid() ? own : QVariant(QStringLiteral("none")));
    }
    return own;
}

QVariant Scaled(const QVariant& own, double scale)
{
    const QMetaType type = own.metaType();
    if (type == QMetaType::fromType<QFont>())
        return ScaledFont(own.value<QFont>(), scale);
    if (type == QMetaType::fromType<QPen>())
        return WidenedPen(own.value<QPen>(), scale);
    if (type == QMetaType::fromType<int>())
        return ScaledLength(own.toInt(), scale);
    if (type == QMetaType::fromType<QMargins>()) {
        const QMargins m = own.value<QMargins>();
        return QVariant::fromValue(QMargins(ScaledLength(m.left(), scale), ScaledLength(m.top(), scale),
                                            ScaledLength(m.right(), scale), ScaledLength(m.bottom(), scale)));
    }
    if (type == QMetaType::fromType<QSize>())
        return own.toSize() * scale;
    return {};
}

template <typename Names>
void ScaleProperties(QObject& part, const Names& names, double scale)
{
    for (const char* name : names) {
        const QVariant own = OwnLook(part, name);
        const QVariant scaled = Scaled(own, scale);
        // At 1 the part gets its own look back untouched (a pen of width 0
        // stays 0).
        if (scaled.isValid())
            part.setProperty(name, scale == 1.0 ? own : scaled);
    }
}

template <typename Names>
void NoteOwnLooks(QObject& part, const Names& names)
{
    for (const char* name : names)
        OwnLook(part, name);
}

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
        ScaleProperties(*part, kFonts, scale);
        ScaleProperties(*part, kPens, scale);
        ScaleProperties(*part, kLengths, scale);
        ScaleProperties(*part, kSizes, scale);
        if (auto* graph = qobject_cast<QCPGraph*>(part))
            ScaleMarks(*graph, scale);
    }
    const QVariant least = plot.property("ownLook_minimumSize");
    if (!least.isValid())
        plot.setProperty("ownLook_minimumSize", plot.minimumSize());
    const QSize own = plot.property("ownLook_minimumSize").toSize();
    plot.setMinimumSize(ScaledLength(own.width(), scale), ScaledLength(own.height(), scale));
}

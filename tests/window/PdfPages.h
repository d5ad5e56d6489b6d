#pragma once
// A PDF that the program wrote, read back as a user's tools read it:
// poppler's pdftotext for the words and their places, pdftoppm for the pages
// as pictures.
#include <vector>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRectF>
#include <QString>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

// A word of a page as pdftotext places it, in points from the top left.
struct Word {
    QString text;
    QRectF box;
};
struct Page {
    QSizeF size;
    std::vector<Word> words;
};

// The pages of a PDF with their words' boxes (pdftotext -bbox).
inline std::vector<Page> ReadPages(const QString& pdf)
{
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(process.waitForFinished(120000));
    QXmlStreamReader xml(process.readAllStandardOutput());
    std::vector<Page> pages;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto attribute = [&](const char* name) { return xml.attributes().value(QLatin1String(name)).toDouble(); };
        if (xml.name() == QLatin1String("page")) {
            pages.push_back({QSizeF(attribute("width"), attribute("height")), {}});
        } else if (xml.name() == QLatin1String("word") && !pages.empty()) {
            const QRectF box(QPointF(attribute("xMin"), attribute("yMin")), QPointF(attribute("xMax"), attribute("yMax")));
            pages.back().words.push_back({xml.readElementText(), box});
        }
    }
    return pages;
}

// The pages as pictures (pdftoppm at 36 dpi, half a point a pixel).
inline std::vector<QImage> RenderPages(const QString& pdf, const QString& folder)
{
    QProcess process;
    const QString stem = QDir(folder).filePath(QStringLiteral("page"));
    process.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("36"), QStringLiteral("-png"), pdf, stem});
    EXPECT_TRUE(process.waitForFinished(120000));
    std::vector<QImage> images;
    QStringList files = QDir(folder).entryList({QStringLiteral("page*.png")}, QDir::Files, QDir::Name);
    for (const QString& file : files)
        images.push_back(QImage(QDir(folder).filePath(file)));
    return images;
}

// Checks the pages: every word within the page's margins (`marginMm`, less
// 4 pt for the glyphs' side bearings), at 8 pt or more
// (pdftotext's box is the font's height, about 1,16 of its size in DejaVu
// Sans: 8 pt gives 9,3); the margins of each picture blank.
inline void ExpectReadablePages(const QString& pdf, const QString& folder, double marginMm)
{
    const std::vector<Page> pages = ReadPages(pdf);
    ASSERT_FALSE(pages.empty());
    const double inset = marginMm * 72 / 25.4 - 4;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const QRectF inside = QRectF(QPointF(0, 0), pages[p].size).adjusted(inset, inset, -inset, -inset);
        for (const Word& word : pages[p].words) {
            EXPECT_TRUE(inside.contains(word.box))
                << "page " << p + 1 << ": " << word.text.toStdString() << " at " << word.box.x() << ","
                << word.box.y();
            EXPECT_GE(word.box.height(), 8.0) << "page " << p + 1 << ": " << word.text.toStdString();
        }
    }
    const std::vector<QImage> images = RenderPages(pdf, folder);
    ASSERT_EQ(images.size(), pages.size());
    for (std::size_t p = 0; p < images.size(); ++p) {
        const QImage& image = images[p];
        const int margin = 36 * 12 / 72;  // 12 pt at 36 dpi
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if ((x < margin || y < margin || x >= image.width() - margin || y >= image.height() - margin) &&
                    qGray(image.pixel(x, y)) < 250)
                    ++inked;
        EXPECT_EQ(inked, 0) << "page " << p + 1;
    }
}

inline QString AllText(const QString& pdf)
{
    QString text;
    for (const Page& page : ReadPages(pdf))
        for (const Word& word : page.words)
            text += word.text + QLatin1Char(' ');
    return text;
}


// Where GOLDMIN_KEEP_PDFS names a folder, a copy of the PDF goes there as
// `name`, for a person to look at its pages.
inline void KeepForLooking(const QString& pdf, const QString& name)
{
    const QString folder = qEnvironmentVariable("GOLDMIN_KEEP_PDFS");
    if (folder.isEmpty())
        return;
    QFile::remove(QDir(folder).filePath(name));
    QFile::copy(pdf, QDir(folder).filePath(name));
}

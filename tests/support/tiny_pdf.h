#pragma once
// Small PDF files written by the tests themselves: one page per size given (in
// points), each with a black bar across its upper half so a render can be
// checked by its pixels. Zero pages and zero-width pages can be written too,
// which no PDF library will make on purpose. The cross-reference table is
// computed, so real readers (pdfium, qpdf) take the files as they are.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QSizeF>
#include <QString>

namespace zorva::test {

inline QByteArray tinyPdf(const QList<QSizeF>& pages)
{
    QList<QByteArray> objects;
    QByteArray kids;
    const int pageCount = int(pages.size());
    // 1: catalogue, 2: page tree, then a page and its content stream per page.
    objects.append("<< /Type /Catalog /Pages 2 0 R >>");
    for (int i = 0; i < pageCount; ++i)
        kids += QByteArray::number(3 + 2 * i) + " 0 R ";
    objects.append("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pageCount) + " >>");
    for (int i = 0; i < pageCount; ++i) {
        const QSizeF size = pages[i];
        const QByteArray w = QByteArray::number(size.width());
        const QByteArray h = QByteArray::number(size.height());
        objects.append("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + w + " " + h + "] /Contents "
                       + QByteArray::number(4 + 2 * i) + " 0 R >>");
        const QByteArray stream = "0 0 0 rg 0 " + QByteArray::number(size.height() * 0.55) + " " + w + " "
                                  + QByteArray::number(size.height() * 0.2) + " re f\n";
        objects.append("<< /Length " + QByteArray::number(stream.size()) + " >>\nstream\n" + stream + "endstream");
    }
    QByteArray out = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        offsets.append(out.size());
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
           + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

inline QList<QSizeF> tinyPdfPages(int count, QSizeF size = QSizeF(600, 800))
{
    return QList<QSizeF>(count, size);
}

inline bool writeTinyPdf(const QString& path, const QList<QSizeF>& pages)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(tinyPdf(pages)) >= 0;
}

} // namespace zorva::test

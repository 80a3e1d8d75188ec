#pragma once
// Arabic prose set in justified paragraphs: each full line is filled by
// lengthening letter joins (kashida), never by stretching the divine name or
// the listed words. Paragraphs come from the text's line breaks, trimmed;
// empty ones are dropped, and a text of nothing takes no space. The text may
// come in runs of their own font and colour (a quote, a bold word).

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QTextLayout>
#include <QWidget>

#include <vector>

namespace mushafcore {

struct ProseRun {
    QString text;
    QFont font;
    QColor color;
};

class ArabicProse : public QWidget {
    Q_OBJECT
public:
    // Never stretched wherever prose is justified.
    static inline const QString kProphetName = QStringLiteral("محمد");

    struct Options {
        QFont font;
        QColor color = Qt::black;
        Qt::LayoutDirection direction = Qt::RightToLeft;
        qreal paragraphSpacing = 14;
        // Distance between baselines in pixels; 0 keeps the font's own.
        qreal lineSpacing = 0;
        QStringList neverStretched;
        // False: lines keep their natural width.
        bool justify = true;
    };
    ArabicProse(const QString& text, Options options, QWidget* parent = nullptr);
    ArabicProse(const std::vector<ProseRun>& runs, Options options, QWidget* parent = nullptr);

    static QStringList paragraphsOf(const QString& text);
    const QStringList& paragraphs() const { return m_paragraphs; }
    // The lines as drawn at a width, paragraph by paragraph.
    std::vector<QStringList> linesAt(qreal width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Styled {
        QString text;
        QList<QTextLayout::FormatRange> formats;
    };
    std::vector<std::vector<Styled>> layoutLines(qreal width) const;
    Styled justified(const Styled& line, qreal width) const;
    qreal naturalWidth(const Styled& line) const;
    qreal lineHeight() const;

    std::vector<Styled> m_styled;
    QStringList m_paragraphs;
    Options m_options;
};

} // namespace mushafcore

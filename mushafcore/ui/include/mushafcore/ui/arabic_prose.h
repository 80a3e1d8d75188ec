#pragma once
// Arabic prose set in justified paragraphs: each full line is filled by
// lengthening letter joins (kashida), never by stretching the divine name or
// the listed words. Paragraphs come from the text's line breaks, trimmed;
// empty ones are dropped, and a text of nothing takes no space.

#include <QColor>
#include <QFont>
#include <QStringList>
#include <QWidget>

namespace mushafcore {

class ArabicProse : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QFont font;
        QColor color = Qt::black;
        Qt::LayoutDirection direction = Qt::RightToLeft;
        qreal paragraphSpacing = 14;
        // Distance between baselines in pixels; 0 keeps the font's own.
        qreal lineSpacing = 0;
        QStringList neverStretched;
    };
    ArabicProse(const QString& text, Options options, QWidget* parent = nullptr);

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
    qreal lineHeight() const;
    QStringList m_paragraphs;
    Options m_options;
};

} // namespace mushafcore

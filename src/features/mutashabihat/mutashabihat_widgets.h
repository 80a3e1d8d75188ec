#pragma once
// Pieces that both similar-verse screens show: an ayah with the words in which
// it differs from another coloured, and the note on where the list comes from.

#include "features/mutashabihat/mutashabihat_index.h"

#include <QWidget>

#include <optional>

namespace zorva {

class MutashabihatAyahText : public QWidget {
    Q_OBJECT
public:
    static constexpr double kLargeSize = 24;
    static constexpr double kNormalSize = 20;
    static constexpr double kLineHeight = 2.0;
    static constexpr double kDifferingBackground = 0.14;

    // Without `compareWith` the text is quoted as it is; with it, the words it lacks are coloured.
    MutashabihatAyahText(const QString& text, std::optional<QString> compareWith, bool large,
                         QWidget* parent = nullptr);

    // What is drawn, brackets included.
    QString displayedText() const { return m_display; }
    QStringList differingWords() const;
    // The spans of `displayedText` drawn in the accent colour, as (start, length).
    const QList<QPair<int, int>>& differingRanges() const { return m_ranges; }
    // Where each of those spans is drawn, in the widget's coordinates.
    QList<QRectF> differingBoxes() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QFont textFont() const;
    double lineHeight() const;

    double m_size;
    QString m_display;
    QList<QPair<int, int>> m_ranges;
};

class MutashabihatSourceNote : public QWidget {
    Q_OBJECT
public:
    static constexpr double kTint = 0.10;
    // `curated`: whether the list holds the curated file's pairs, which the note then names.
    explicit MutashabihatSourceNote(bool curated, QWidget* parent = nullptr);
};

} // namespace zorva

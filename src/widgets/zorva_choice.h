#pragma once
// The choice controls of forms and settings: a segmented selector with exactly
// one segment selected, a choice chip and an on/off switch. Each paints itself in
// the colours of the scheme it is shown in, so a palette change repaints it.

#include "widgets/zorva_themed_widget.h"

#include <QAbstractButton>
#include <QList>
#include <QStringList>

namespace zorva {

// A row of outlined segments in one stadium; the selected one is tinted and
// carries a check mark (unless the owner turns it off). Choosing another segment emits chosen(); the selection
// itself follows setSelected (the owner's state decides it).
class ZorvaSegmented : public ZorvaThemedWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 40;
    static constexpr int kPaddingH = 16;
    static constexpr int kCheckSize = 18;
    static constexpr int kCheckGap = 8;
    static constexpr double kSelectedOpacity = 0.14;

    explicit ZorvaSegmented(const QStringList& labels, int selected, QWidget* parent = nullptr);

    int selected() const { return m_selected; }
    void setSelected(int index);
    void setLabels(const QStringList& labels);
    // The check mark on the selected segment; on by default.
    void setCheckMark(bool shown);
    bool checkMark() const;
    // An icon before each segment's label (by Material name; empty for none).
    void setIcons(const QStringList& icons);
    QAbstractButton* segment(int index) const { return m_segments.value(index); }
    int count() const { return int(m_segments.size()); }

signals:
    void chosen(int index);

protected:
    void restyle() override;
    void paintEvent(QPaintEvent* event) override;

private:
    QList<QAbstractButton*> m_segments;
    int m_selected;
};

// A compact selectable label: outlined when off, tinted with a check mark when on.
class ZorvaChoiceChip : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kHeight = 32;
    static constexpr int kRadius = 8;
    static constexpr int kPaddingH = 12;
    static constexpr int kCheckSize = 18;
    static constexpr int kCheckGap = 6;

    explicit ZorvaChoiceChip(const QString& label, bool selected = false, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
};

// A compact outlined action: an optional icon in the primary colour before a
// label. Pressing it acts; it holds no selection.
class ZorvaActionChip : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kHeight = 32;
    static constexpr int kRadius = 8;
    static constexpr int kPaddingH = 12;
    static constexpr int kIconPadding = 8;
    static constexpr int kIconSize = 18;
    static constexpr int kIconGap = 8;

    explicit ZorvaActionChip(const QString& icon, const QString& label, QWidget* parent = nullptr);

    QString iconName() const { return m_icon; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QString m_icon;
};

// An on/off switch: a track with a sliding thumb.
class ZorvaSwitch : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kWidth = 52;
    static constexpr int kHeight = 32;

    explicit ZorvaSwitch(bool on = false, QWidget* parent = nullptr);

    QSize sizeHint() const override { return QSize(kWidth, kHeight); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace zorva

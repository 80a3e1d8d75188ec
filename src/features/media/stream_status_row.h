#pragma once
// A row of the media lists whose item plays on a stream player (a radio station,
// a reading): a rounded card that shows the item's stream status, in the error
// colour when it failed and tinted while it is not at rest, with one button.
// Both card and button run the row's action. Subclasses fill in the texts.

#include "content/stream/media_stream_player.h"
#include "theme/zorva_edu_theme.h"
#include "widgets/zorva_ink_well.h"
#include "widgets/zorva_style.h"

#include <QEvent>
#include <QPainter>

namespace zorva {

class ZorvaButton;

class StreamStatusRow : public ZorvaInkWell {
public:
    static constexpr int kRadius = 16;
    static constexpr int kPadding = 16;
    static constexpr int kGap = 14;
    static constexpr double kActiveOpacity = 0.08;

    static bool isActive(StreamStatus status)
    {
        return status == StreamStatus::connecting || status == StreamStatus::playing || status == StreamStatus::paused;
    }
    static bool isError(StreamStatus status) { return status == StreamStatus::offline || status == StreamStatus::failed; }

    StreamStatus status() const { return m_status; }
    void setStatus(StreamStatus status)
    {
        if (status == m_status)
            return;
        m_status = status;
        restyle();
    }
    ZorvaButton* button() const { return m_button; }

protected:
    explicit StreamStatusRow(QWidget* parent) : ZorvaInkWell(kRadius, parent) {}

    virtual void restyle() = 0;
    // Whether the card takes the accent's tint now.
    virtual bool tinted() const = 0;
    QColor accent() const { return isError(m_status) ? ZorvaEduTheme::errorOn(palette()) : ZorvaScheme(palette()).primary; }

    void paintEvent(QPaintEvent* event) override
    {
        {
            const ZorvaScheme scheme(palette());
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(scheme.divider, 1));
            painter.setBrush(tinted() ? withOpacity(accent(), kActiveOpacity) : scheme.surface);
            painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
        }
        ZorvaInkWell::paintEvent(event);
    }
    void changeEvent(QEvent* event) override
    {
        ZorvaInkWell::changeEvent(event);
        if (event->type() == QEvent::PaletteChange)
            restyle();
    }

    StreamStatus m_status = StreamStatus::idle;
    ZorvaButton* m_button = nullptr;
};

} // namespace zorva

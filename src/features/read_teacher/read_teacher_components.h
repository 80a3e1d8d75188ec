#pragma once
// The small pieces every read-to-a-teacher screen draws the same way: durations
// as clock text, star ratings, the call's signal bars, and a person's avatar
// with the initial of the name. None holds state beyond what it shows.

#include "content/live/call_engine.h"
#include "content/live/read_teacher_models.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <array>
#include <optional>

namespace zorva {

// Whole seconds, a negative duration as none: "m:ss" under an hour, "h:mm:ss" from one on.
QString readClock(double seconds, bool arabic);

enum class ReadStarKind { full, half, outline };
std::array<ReadStarKind, 5> readStarKinds(double rating);
// The rating with one decimal, then " (count)" when there is a count.
QString readStarsText(double rating, std::optional<int> count, bool arabic);

struct ReadSignalReading {
    int lit = 0;
    QColor color;
    bool operator==(const ReadSignalReading&) const = default;
};
ReadSignalReading readSignalReading(CallQuality quality);

// The first grapheme of the trimmed name in upper case; "؟" for a blank name.
QString readAvatarInitial(const QString& name);

class ReadStars : public QWidget {
    Q_OBJECT
public:
    ReadStars(double rating, std::optional<int> count, int starSize = 16, QWidget* parent = nullptr);
    QString text() const;
    std::array<ReadStarKind, 5> kinds() const { return readStarKinds(m_rating); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    double m_rating;
    std::optional<int> m_count;
    int m_starSize;
};

class ReadSignalBars : public QWidget {
    Q_OBJECT
public:
    explicit ReadSignalBars(CallQuality quality = CallQuality::unknown, QWidget* parent = nullptr);
    void setQuality(CallQuality quality);
    CallQuality quality() const { return m_quality; }
    QSize sizeHint() const override { return QSize(24, 18); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void relabel();
    CallQuality m_quality;
};

class ReadAvatar : public QWidget {
    Q_OBJECT
public:
    ReadAvatar(const QString& name, ReadGender gender, int diameter, std::optional<bool> status = std::nullopt,
               QWidget* parent = nullptr);
    QString initial() const { return m_initial; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_initial;
    ReadGender m_gender;
    std::optional<bool> m_status;
};

// The track's short name in its ink, on a light tint of it.
class ReadTrackChip : public QWidget {
    Q_OBJECT
public:
    explicit ReadTrackChip(ReadTrack track, QWidget* parent = nullptr);
    QString text() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    ReadTrack m_track;
};

// The service's notice in a bordered bar; hidden, and so taking no room, without one.
class ReadNoticeBar : public QWidget {
    Q_OBJECT
public:
    explicit ReadNoticeBar(const std::optional<QString>& notice, QWidget* parent = nullptr);
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class ZorvaText* m_text = nullptr;
};

} // namespace zorva

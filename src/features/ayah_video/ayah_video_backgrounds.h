#pragma once
// The published background videos as the ayah video maker sees them: a small
// interface the backgrounds feed's store fills in. Until a store is attached no
// published background is offered and the picker shows the brand gradient and the
// user's own pictures and clips only.

#include "utils/observable.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <QColor>

#include <optional>

namespace zorva {

struct PublishedVideoBackground {
    QString id;
    QString nameAr;
    QString nameEn;
    bool lightTone = false; // light text goes over it
    std::optional<QColor> color;
    bool operator==(const PublishedVideoBackground&) const = default;
};

// Notifies when the feed was read, a thumbnail arrived or a download moved on.
class AyahVideoBackgroundFeed : public Observable {
    Q_OBJECT
public:
    using Observable::Observable;
    ~AyahVideoBackgroundFeed() override = default;

    virtual QCoro::Task<> refresh() = 0;
    virtual QList<PublishedVideoBackground> offered() const = 0;
    virtual std::optional<QByteArray> thumbnailOf(const QString& id) const = 0;
    virtual QCoro::Task<std::optional<QByteArray>> thumbnail(PublishedVideoBackground background) = 0;
    virtual std::optional<double> progressOf(const QString& id) const = 0;
    // The kept MP4, none when the download failed.
    virtual QCoro::Task<std::optional<QString>> fetchVideo(PublishedVideoBackground background) = 0;

    // The app's feed store once one is attached, else null.
    static AyahVideoBackgroundFeed* attached();
    static void attach(AyahVideoBackgroundFeed* feed);
};

} // namespace zorva

/*
 * Draws the backdrop tiles and keeps which backdrop the video will use. A tap ends in choose(),
 * which stores the backdrop, updates the selection marks and then tells listeners. The computer
 * tile takes a longer path: it awaits the file picker, has accept() check the answer and replaces
 * the pick tile before choosing it. A change of the feed rebuilds the published tiles. Tiles know
 * nothing of backdrops; refreshTiles() pushes selection and download progress into them.
 */
#include "features/ayah_video/ayah_video_background_section.h"

#include "base/async.h"
#include "features/ayah_video/ayah_video_painter.h"
#include "features/ayah_video/zorva_video_library.h"
#include "l10n/app_localizations.h"
#include "theme/zorva_icons.h"
#include "widgets/zorva_flow.h"
#include "widgets/zorva_style.h"
#include "widgets/zorva_text.h"
#include "widgets/zorva_file_dialog.h"

#include <QCoroFuture>
#include <QFileInfo>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace zorva {

namespace {

constexpr int kBackdropGap = 8;
constexpr int kBackdropIcon = 36;
constexpr int kBackdropLabelGap = 4;
constexpr int kBackdropLabelHeight = 34;
// Compared with a lowercased suffix, so entries must be lowercase. Other endings are treated as
// pictures, so a clip ending added to the dialog's filter has to be added here too.
const QStringList kClipExtensions{u"mp4"_qs, u"mov"_qs, u"m4v"_qs, u"wmv"_qs};

void paintBrandPreview(QPainter& painter, const QRectF& box)
{
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, AyahVideoPainter::kGradientTop);
    fill.setColorAt(1, AyahVideoPainter::kGradientBottom);
    painter.fillRect(box, fill);
}

AyahVideoBackdropTile::Painter iconPreview(const QString& icon, QColor tint, int size)
{
    return [icon, tint, size](QPainter& painter, const QRectF& box) {
        ZorvaIcons::paint(painter, QRectF(box.center() - QPointF(size / 2.0, size / 2.0), QSizeF(size, size)), icon, tint);
    };
}

// The picture cover-fitted into the box, decoded no wider than a tile needs.
AyahVideoBackdropTile::Painter picturePreview(const QImage& picture)
{
    return [picture](QPainter& painter, const QRectF& box) {
        if (picture.isNull())
            return;
        // The larger ratio makes the picture cover the box, and the overflow is cut evenly from
        // both sides. A 240x135 picture in the 101x182 box gets a scale of about 1.35, so a strip
        // about 75 wide is shown, starting about 82.5 from the left.
        const double scale = std::max(box.width() / picture.width(), box.height() / picture.height());
        const QSizeF shown(box.width() / scale, box.height() / scale);
        const QRectF source(QPointF((picture.width() - shown.width()) / 2, (picture.height() - shown.height()) / 2), shown);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(box, picture, source);
    };
}

QImage tilePicture(const QString& path)
{
    QImageReader reader(path);
    const QSize size = reader.size();
    // A 4000x3000 photo comes out as 240x180. The floor of 1 matters for very flat pictures, as
    // 1000x3 would otherwise round down to height 0. A size that can't be read ahead means no
    // scaling.
    if (size.isValid() && size.width() > 240)
        reader.setScaledSize(QSize(240, std::max(1, size.height() * 240 / size.width())));
    return reader.read();
}

} // namespace

AyahVideoBackdropTile::AyahVideoBackdropTile(const QString& label, Painter preview, QWidget* parent)
    : QAbstractButton(parent), m_preview(std::move(preview))
{
    setText(label);
    setAccessibleName(label);
    setCheckable(false);
    setCursor(Qt::PointingHandCursor);
}

void AyahVideoBackdropTile::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void AyahVideoBackdropTile::setProgress(std::optional<double> progress)
{
    m_progress = progress;
    update();
}

QSize AyahVideoBackdropTile::sizeHint() const
{
    return QSize(kWidth, kPreviewHeight + kBackdropLabelGap + kBackdropLabelHeight);
}

void AyahVideoBackdropTile::paintEvent(QPaintEvent*)
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The inset of 1.5 is half the widest pen, so the 3 wide outline of a selected tile ends at
    // the tile's edge instead of being cut off.
    const QRectF box(1.5, 1.5, kWidth - 3, kPreviewHeight - 3);
    QPainterPath shape;
    shape.addRoundedRect(box, kRadius, kRadius);
    painter.fillPath(shape, withOpacity(scheme.ink, 0.08));
    painter.save();
    painter.setClipPath(shape);
    if (m_preview)
        m_preview(painter, box);
    if (m_progress) {
        painter.fillRect(box, withOpacity(scheme.surface, 0.6));
        const QRectF ring(box.center() - QPointF(16, 16), QSizeF(32, 32));
        painter.setPen(QPen(scheme.primary, 3));
        // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock. 90 * 16
        // puts the start at the top and the minus runs it clockwise: progress 0.25 gives a span of
        // -1440, a quarter turn.
        painter.drawArc(ring, 90 * 16, -int(360 * 16 * std::clamp(*m_progress, 0.0, 1.0)));
    }
    painter.restore();
    painter.setPen(QPen(m_selected ? scheme.primary : scheme.divider, m_selected ? 3 : 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
    ZorvaTextStyle style = scheme.text(ZorvaTextRole::LabelSmall);
    painter.setFont(style.font());
    painter.setPen(scheme.ink);
    painter.drawText(QRectF(0, kPreviewHeight + kBackdropLabelGap, kWidth, kBackdropLabelHeight),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text());
}

AyahVideoBackgroundSection::AyahVideoBackgroundSection(FilePicker pick, AyahVideoBackgroundFeed* feed, QWidget* parent)
    : QWidget(parent), m_pickFile(std::move(pick)), m_feed(feed)
{
    const AppLocalizations& t = AppLocalizations::of();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kBackdropGap);
    auto* holder = new QWidget;
    m_flow = new ZorvaFlow(kBackdropGap, false, holder);
    column->addWidget(holder);
    ZorvaTextStyle errorStyle = ZorvaScheme::of(*this).text(ZorvaTextRole::BodySmall);
    errorStyle.color = ZorvaScheme::of(*this).error;
    m_error = new ZorvaText(QString(), errorStyle);
    m_error->setObjectName(u"ayahVideoBackgroundError"_qs);
    m_error->hide();
    column->addWidget(m_error);

    m_brand = new AyahVideoBackdropTile(t.ayahVideoBrandTile(), paintBrandPreview);
    m_brand->setObjectName(u"ayahVideoBrandTile"_qs);
    connect(m_brand, &QAbstractButton::clicked, this, [this] { choose(BrandBackdrop{}); });
    m_computer = new AyahVideoBackdropTile(t.ayahVideoComputerTile(),
                                           iconPreview(u"add_photo_alternate"_qs, ZorvaScheme::of(*this).ink, kBackdropIcon));
    m_computer->setObjectName(u"ayahVideoComputerTile"_qs);
    connect(m_computer, &QAbstractButton::clicked, this,
            [this] { fireAndForget(pickFromMachine(), u"ayah video background pick"_qs); });
    if (m_feed) {
        // Connected before refresh() starts, so a change told during it is not missed. The flow
        // and both fixed tiles already exist here, as rebuildPublished() lays them out and marks
        // the selection.
        connect(m_feed, &Observable::changed, this, &AyahVideoBackgroundSection::rebuildPublished);
        fireAndForget(m_feed->refresh(), u"ayah video backgrounds"_qs);
    }
    rebuildPublished();
}

QString AyahVideoBackgroundSection::errorText() const { return m_error->text(); }

QList<AyahVideoBackdropTile*> AyahVideoBackgroundSection::tiles() const
{
    return findChildren<AyahVideoBackdropTile*>();
}

void AyahVideoBackgroundSection::choose(AyahVideoBackdrop backdrop)
{
    m_backdrop = std::move(backdrop);
    refreshTiles();
    emit backdropChanged();
}

void AyahVideoBackgroundSection::refreshTiles()
{
    m_brand->setSelected(std::holds_alternative<BrandBackdrop>(m_backdrop));
    if (m_pickTile)
        m_pickTile->setSelected(std::holds_alternative<ImageBackdrop>(m_backdrop)
                                || std::holds_alternative<ClipBackdrop>(m_backdrop));
    const auto* published = std::get_if<PublishedBackdrop>(&m_backdrop);
    // Compared by id, so a tile stays selected when the feed changes the name or colour of its
    // record. Without a feed the progress is cleared.
    for (const auto& [background, tile] : m_published) {
        tile->setSelected(published && published->background.id == background.id);
        tile->setProgress(m_feed ? m_feed->progressOf(background.id) : std::nullopt);
    }
}

// Empties the flow and fills it again, as tiles come and go. Deleting a layout item leaves its
// widget alive, so the tiles survive this.
void AyahVideoBackgroundSection::relayOut()
{
    // The order is fixed: brand, the user's pick, "from your computer", the published ones.
    while (QLayoutItem* item = m_flow->takeAt(0))
        delete item;
    m_flow->addWidget(m_brand);
    if (m_pickTile)
        m_flow->addWidget(m_pickTile);
    m_flow->addWidget(m_computer);
    for (const auto& [background, tile] : m_published)
        m_flow->addWidget(tile);
}

// Runs at construction and on each change of the feed. The list is cleared once its tiles are
// deleted, so relayOut() and refreshTiles() meet no dead pointer. A selected background that is
// still offered gets its mark back, because m_backdrop is untouched.
void AyahVideoBackgroundSection::rebuildPublished()
{
    const QList<PublishedVideoBackground> offered = m_feed ? m_feed->offered() : QList<PublishedVideoBackground>{};
    const bool english = AppLocalizations::of().isEnglish();
    for (auto& [background, tile] : m_published)
        delete tile;
    m_published.clear();
    for (const PublishedVideoBackground& background : offered) {
        const QString label = english && !background.nameEn.isEmpty() ? background.nameEn : background.nameAr;
        // A missing thumbnail is asked for and an icon shown meanwhile; when the feed tells of its
        // arrival, this method runs again and finds it. The lambda captures nothing: it is gone
        // when the statement ends while its coroutine may still run, so feed and record are passed
        // as parameters, which the coroutine keeps.
        const std::optional<QByteArray> thumbnail = m_feed->thumbnailOf(background.id);
        if (!thumbnail)
            fireAndForget([](QPointer<AyahVideoBackgroundFeed> feed, PublishedVideoBackground wanted) -> QCoro::Task<> {
                if (feed)
                    co_await feed->thumbnail(wanted);
            }(m_feed, background), u"ayah video thumbnail"_qs);
        QImage picture;
        if (thumbnail)
            picture.loadFromData(*thumbnail);
        auto* tile = new AyahVideoBackdropTile(
            label, picture.isNull() ? iconPreview(u"landscape"_qs, ZorvaScheme::of(*this).ink, 32)
                                    : picturePreview(picture.scaledToWidth(240, Qt::SmoothTransformation)));
        connect(tile, &QAbstractButton::clicked, this, [this, background] { choose(PublishedBackdrop{background}); });
        m_published.append({background, tile});
    }
    relayOut();
    refreshTiles();
}

// Gives the pick, or nothing when the file is refused. A missing path or a folder counts as size 0
// and is refused like an empty file. The path is taken by value because the coroutine can outlast
// the caller's string.
QCoro::Task<std::optional<AyahVideoPick>> AyahVideoBackgroundSection::accept(QString path)
{
    const QFileInfo info(path);
    const bool clip = kClipExtensions.contains(info.suffix().toLower());
    const qint64 size = info.isFile() ? info.size() : 0;
    if (size < 1 || size > (clip ? kLargestClip : AyahVideoJob::kLargestPicture))
        co_return std::nullopt;
    if (!clip)
        co_return AyahVideoPick{path, false, std::nullopt};
    QFuture<std::optional<VideoProbe>> probing
        = QtConcurrent::run([path] { return ZorvaVideoLibrary::shared().probe(path); });
    const std::optional<VideoProbe> probe = co_await probing;
    if (!probe || !probe->hasPictures || probe->durationMs <= 0)
        co_return std::nullopt;
    // A negative luma becomes no value, so the choice of ink sees it as unknown.
    co_return AyahVideoPick{path, true, probe->luma < 0 ? std::nullopt : std::optional<double>(probe->luma)};
}

QCoro::Task<> AyahVideoBackgroundSection::pickFromMachine()
{
    // The section can be destroyed while the dialog is open or a clip is probed, so self is
    // checked after each co_await before a member is touched. A cancelled dialog changes nothing.
    QPointer<AyahVideoBackgroundSection> self(this);
    const std::optional<QString> chosen = co_await m_pickFile(this);
    if (!chosen || !self)
        co_return;
    const std::optional<AyahVideoPick> pick = co_await accept(*chosen);
    if (!self)
        co_return;
    // A refused file leaves the earlier pick, its tile and the chosen backdrop as they were.
    if (!pick) {
        m_error->setText(AppLocalizations::of().ayahVideoBackgroundUnreadable());
        m_error->show();
        co_return;
    }
    m_error->setText(QString());
    m_error->hide();
    m_pick = pick;
    delete m_pickTile;
    const AyahVideoPick kept = *pick;
    m_pickTile = new AyahVideoBackdropTile(
        AppLocalizations::of().ayahVideoPickTile(),
        kept.clip ? iconPreview(u"movie"_qs, ZorvaScheme::of(*this).ink, kBackdropIcon) : picturePreview(tilePicture(kept.path)));
    m_pickTile->setObjectName(u"ayahVideoPickTile"_qs);
    connect(m_pickTile, &QAbstractButton::clicked, this, [this, kept] {
        choose(kept.clip ? AyahVideoBackdrop(ClipBackdrop{kept.path, kept.luma}) : AyahVideoBackdrop(ImageBackdrop{kept.path}));
    });
    relayOut();
    // choose() also marks the new tile as selected, so it must come after m_pickTile is set.
    choose(kept.clip ? AyahVideoBackdrop(ClipBackdrop{kept.path, kept.luma}) : AyahVideoBackdrop(ImageBackdrop{kept.path}));
}

QCoro::Task<std::optional<QString>> pickAyahVideoBackgroundFile(QWidget* context)
{
    const QString filter = AppLocalizations::of().ayahVideoPicturesAndClips()
                           + u" (*.jpg *.jpeg *.png *.webp *.bmp *.mp4 *.mov *.m4v *.wmv)"_qs;
    // The dialog blocks until it is answered, so this coroutine finishes without suspending. An
    // empty name means no file was chosen.
    const QString file = chooseOpenFile(context, FileKind::pictures, filter);
    co_return file.isEmpty() ? std::nullopt : std::optional(file);
}

} // namespace zorva

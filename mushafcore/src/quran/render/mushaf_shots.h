#pragma once
// Pictures of the page renderer for looking at: pages in printed and flowing
// layout, light and dark, and the frames, marks and banners on their own.

#include <QString>

#include <memory>

namespace mushafcore {

class QpcV4PageRenderer;
class QuranGetters;

class MushafShots {
public:
    static bool writeAll(const QString& folder, std::shared_ptr<const QpcV4PageRenderer> renderer,
                         std::shared_ptr<const QuranGetters> quran);
};

} // namespace mushafcore

#pragma once
// The application's packaged assets, read by asset path
// ("packages/mushafcore/assets/..."). The application points the root at its one
// packaged-asset folder at start; a real asset of the same name replaces a
// generated stand-in without code changes.

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace mushafcore {

class AssetMissing : public std::runtime_error {
public:
    explicit AssetMissing(const QString& assetPath);
};

class PackagedAssets {
public:
    static void setRoot(const QString& folder);
    static QString root();
    // Throws AssetMissing when the asset cannot be read.
    static QByteArray read(const QString& assetPath);
    static QByteArray readFrom(const QString& root, const QString& assetPath);
};

} // namespace mushafcore

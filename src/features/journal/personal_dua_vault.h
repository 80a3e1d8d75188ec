#pragma once
// Turns a journal passcode into a key (PBKDF2-HMAC-SHA256, off the UI thread)
// and seals or opens a text under it (AES-256-GCM). A sealed object carries
// what is needed to derive the key again, never the passcode.

#include "utils/json.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>
#include <utility>

namespace zorva {

struct VaultKey {
    QByteArray key; // 32 bytes
    QByteArray salt;
    int iterations = 0;
    bool operator==(const VaultKey&) const = default;
};

class PersonalDuaVault {
public:
    // Above the hundred thousand older keys carry: a four-digit code leaves the count as the only cost
    // an offline guesser pays, and one derivation still takes well under a second here.
    static constexpr int kIterations = 600000;
    static constexpr int kMaxIterations = 10000000;
    static constexpr int kSaltBytes = 16;
    static constexpr int kNonceBytes = 12;
    static constexpr int kTagBytes = 16;
    static inline const char* kKdf = "pbkdf2-sha256";

    // A fresh salt and the given iteration count (the standard one unless a caller,
    // such as a test, needs derivations to be cheap).
    static QCoro::Task<VaultKey> newKey(QString code, int iterations = kIterations);
    // The key for the object's own salt and count; none when its header is not valid.
    static QCoro::Task<std::optional<VaultKey>> keyFor(QString code, Json vault);
    static QCoro::Task<VaultKey> derive(QString code, QByteArray salt, int iterations);
    // (iterations, salt) of a valid header.
    static std::optional<std::pair<int, QByteArray>> headerOf(const Json& vault);
    static Json seal(const QString& text, const VaultKey& key);
    // None for a wrong key, a damaged or tampered object, or text that is not UTF-8.
    static std::optional<QString> open(const Json& vault, const VaultKey& key);
};

} // namespace zorva

#pragma once
// Whether the reader's components may animate. The application mirrors the
// desktop's reduce-motion choice here; tests switch it off for deterministic
// frames. Components read it when an animation would start.

namespace mushafcore {

class ReaderMotion {
public:
    static bool animationsDisabled() { return s_disabled; }
    static void setAnimationsDisabled(bool disabled) { s_disabled = disabled; }

private:
    static inline bool s_disabled = false;
};

} // namespace mushafcore

#pragma once
// A profile's avatar: a circle in the surface tone holding the profile's picture,
// cropped round and tinted in the on-surface colour (a person icon until the
// picture is there).

#include <QImage>
#include <QWidget>

namespace zorva {

struct ProfileModel;

class ProfileAvatar : public QWidget {
    Q_OBJECT
public:
    // `radius` of the circle, `pictureSide` of the picture inside it.
    ProfileAvatar(int radius, int pictureSide, QWidget* parent = nullptr);

    void setPicture(const QImage& picture);
    // On a surface (a dialog) the circle takes a tone a step toward the ink so that
    // it shows; elsewhere (over the window's background) it is the surface itself.
    void setOnSurface(bool onSurface);
    // The packaged picture of the profile's gender and role.
    void showProfile(const ProfileModel& profile);
    const QImage& picture() const { return m_picture; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_pictureSide;
    bool m_onSurface = true;
    QImage m_picture;
};

} // namespace zorva

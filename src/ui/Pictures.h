#pragma once
#include <QPixmap>
#include <QString>

// Pictures of the program folder that the shared windows show.
namespace ui {

// A picture of the program folder ("\Bitmap\skin_tips.png"); null when the
// file is missing or unreadable.
QPixmap LoadPicture(const QString &stored);

// The picture of a check box drawn as an image: "\Bitmap\checked.bmp" or
// "\Bitmap\unchecked.bmp" (CheckPictureFile), or a drawn box when the
// folder has none.
QString CheckPictureFile(bool on);
QPixmap CheckPicture(bool on);

// The settings icon of the practice windows (a cog), `side` pixels square.
QPixmap SettingsIcon(int side = 22);

// The play button beside each sentence of the reading windows ("朗读", 945 ×
// 270 twips).
QPixmap ReadButtonPicture();

} // namespace ui

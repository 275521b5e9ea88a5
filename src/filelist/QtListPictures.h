#pragma once
// The nine small pictures of the file list's lines, drawn at 16 by 16 pixels. Callers keep
// what they draw: no pixmap may outlive the application object.
#include <QIcon>
#include <QPixmap>

#include "filelist/FileList.h"

QPixmap ListPicturePixmap(ListPicture picture);
QIcon ListPictureIcon(ListPicture picture);
// The object name of the picture holder ("FolderImage", "EMailImage", ...).
const char* ListPictureName(ListPicture picture);

#pragma once
// The nine small pictures of the file list's lines, drawn at 16 by 16 pixels. Callers keep
// what they draw: no pixmap may outlive the application object.
#include <QPixmap>

#include "filelist/FileList.h"

QPixmap ListPicturePixmap(ListPicture picture);
// The name of the picture ("FolderImage", "EMailImage", ...).
const char* ListPictureName(ListPicture picture);

#pragma once

#include <QPixmap>

// A bitmap resource by its number (":/pictures/<id>.png", with its "@2x" twin on high-density
// screens). A null pixmap for id 0 or a number the program does not have.
QPixmap LoadBitmapResource(int id);

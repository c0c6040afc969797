#pragma once

#include <QFont>

// `font` sized so that its cell (ascent plus descent) is `cellHeight` pixels, which is what a
// font request by cell height asks for; a pixel size alone gives the em height, which is
// smaller. The result's cell is within a pixel of the request.
QFont WithCellHeight(QFont font, int cellHeight);

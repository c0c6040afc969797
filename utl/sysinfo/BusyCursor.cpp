#include "utl/sysinfo/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

// The count of the process's one busy cursor; used on the user-interface thread only.
int g_depth = 0;

} // namespace

BusyCursor::BusyCursor()
{
    if (g_depth++ == 0)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

BusyCursor::~BusyCursor()
{
    if (--g_depth == 0)
        QGuiApplication::restoreOverrideCursor();
}

int BusyCursor::Depth() { return g_depth; }

#include "qtcore/QtCoreServicesOfQt.h"

// The module's only exported symbol.
extern "C" __attribute__((visibility("default"))) const QtCoreServices *ZizoridevQtCoreServices()
{
    return &QtCoreServicesOfQt();
}

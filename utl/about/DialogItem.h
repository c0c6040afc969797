#pragma once

#include "utl/dialog/ControlId.h"

#include <QWidget>

// The direct child of `dialog` whose control id (UtlSetControlId) is `id`, or null.
inline QWidget *DialogItem(const QWidget *dialog, int id)
{
    for (QWidget *child : dialog->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (UtlControlId(child) == id)
            return child;
    }
    return nullptr;
}

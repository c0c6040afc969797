#pragma once

#include <QWidget>

// The number of a dialog's control, as its dialog template gives it, kept on the widget so that
// a dialog can find its items by number.
inline constexpr const char *ControlIdProperty = "controlId";

inline void SetControlId(QWidget *control, int id) { control->setProperty(ControlIdProperty, id); }

inline int ControlIdOf(const QWidget *control) { return control->property(ControlIdProperty).toInt(); }

// The direct child of `dialog` with the given control number, or null.
inline QWidget *DialogItem(const QWidget *dialog, int id)
{
    for (QWidget *child : dialog->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (ControlIdOf(child) == id)
            return child;
    }
    return nullptr;
}

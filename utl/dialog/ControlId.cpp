/*
 * Stores a control's number as a dynamic Qt property on the widget and finds it again by climbing
 * through the parents.
 */
#include "ControlId.h"

#include <QVariant>
#include <QWidget>

namespace {

constexpr const char *ControlIdProperty = "utlControlId";

} // namespace

void UtlSetControlId(QWidget *control, int id) { control->setProperty(ControlIdProperty, id); }

int UtlControlId(const QWidget *widget)
{
    // The window itself is still asked before the climb ends, so its owner's id is not picked up.
    for (; widget; widget = widget->isWindow() ? nullptr : widget->parentWidget()) {
        const QVariant id = widget->property(ControlIdProperty);
        if (id.isValid())
            return id.toInt();
    }
    return 0;
}
